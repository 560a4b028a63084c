// For the tests that run the batch tool or write files: what a run left (its
// exit status and what it printed, the files in a folder), a fresh folder,
// and a small file system to fill.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// A fresh empty folder named by `prefix` and the running test.
inline std::string FreshFolder(const std::string& prefix) {
    const std::string folder =
        testing::TempDir() + prefix + testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The names in a folder, in the order the system lists them.
inline std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// A small tmpfs over `folder` for the test's lifetime, where the machine lets
// the tests mount one (as root, outside a locked-down container).
class Tmpfs {
public:
    Tmpfs(const std::string& folder, const std::string& options) : folder_(folder) {
        mounted_ =
            std::system(("mount -t tmpfs -o " + options + " zevlon-test " + folder + " 2>/dev/null").c_str()) == 0;
    }
    ~Tmpfs() {
        if (mounted_) (void)std::system(("umount " + folder_).c_str());
    }
    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

}  // namespace zevlon::test
