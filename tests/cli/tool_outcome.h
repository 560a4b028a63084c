// What a run of the batch tool left: its exit status and what it printed.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace zevlon::test {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace zevlon::test
