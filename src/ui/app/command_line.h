// The window's own command line, read from argv before Qt's application
// object exists: --help and --version then need no display, and an option
// that neither the window nor Qt knows fails before a window opens.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zevlon {

struct WindowCommandLine {
    enum class Request { OpenWindow, Help, Version };
    Request Asked = Request::OpenWindow;
    std::optional<std::string> ScenarioFile;  // the first argument that is no option
};

// A command line that cannot be understood; the program prints
// "zevlon: MESSAGE" and where help is, and exits with 2.
class WindowUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `args` are argv after the program's name. --help (-h) before "--" wins over
// every other argument, as the batch tool's does; after "--" every argument
// is a file name; Qt's own options (-platform NAME, -style NAME, -reverse,
// ..., with one dash or two) are left for QApplication, which takes them out
// of argv. Further file names are ignored, as they always were.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args);

const char* WindowUsageText();
// "zevlon VERSION" and the licence line.
std::string WindowVersionText();

}  // namespace zevlon
