/*
 * Sorts the program's arguments into a request, a scenario file name and options left for Qt,
 * without changing argv. ParseWindowCommandLine goes over them twice: once for a help request
 * alone, then from left to right to judge each one. Qt's options are recognised here just to keep
 * them from being reported as unknown and their values from being taken for the scenario file.
 */
#include "ui/app/command_line.h"

#include <algorithm>
#include <string_view>

#include "numeric/quoted_value.h"
#include "zevlon_version.h"

namespace zevlon {
namespace {

// The options Qt documents for every application (QGuiApplication's and
// QApplication's, -display and -geometry X11's), by their name after the
// dash or dashes.
constexpr std::string_view kQtOptionsWithValue[] = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "style",         "stylesheet"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount"};
// Those Qt reads as "-name=value" in one argument.
constexpr std::string_view kQtJoinedOptions[] = {"style=", "stylesheet=", "qmljsdebugger="};

// Needs an argument that starts with a dash, which IsOption has ensured for its callers.
// "-platform" and "--platform" both give "platform".
std::string_view QtName(std::string_view argument) {
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument;
}

template <std::size_t N>
bool Among(std::string_view name, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// "style=fusion" matches; "platform=offscreen" does not, so the parser reports it as unknown.
bool IsJoinedQtOption(std::string_view name) {
    return std::any_of(std::begin(kQtJoinedOptions), std::end(kQtJoinedOptions),
                       [name](std::string_view prefix) { return name.starts_with(prefix); });
}

bool IsHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// A lone "-" is too short to be an option and counts as a file name.
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

}  // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args) {
    WindowCommandLine line;
    // Help has its own pass so that "--bogus --help" prints the help instead of failing at the
    // first argument.
    for (const std::string& argument : args) {
        if (argument == "--") break;
        if (IsHelp(argument)) {
            line.Asked = WindowCommandLine::Request::Help;
            return line;
        }
    }
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& argument = args[i];
        if (optionsEnded || !IsOption(argument)) {
            if (!line.ScenarioFile) line.ScenarioFile = argument;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--version") {
            // The loop goes on, so an unknown option after --version still throws.
            line.Asked = WindowCommandLine::Request::Version;
        } else if (argument.starts_with("--version=") || argument.starts_with("--help=")) {
            throw WindowUsageError(argument.substr(0, argument.find('=')) + " takes no value");
        } else if (Among(QtName(argument), kQtOptionsWithValue)) {
            // Steps over the value: in "-platform offscreen" the second word is no scenario file.
            // When the option is the last argument, the loop simply ends.
            ++i;
        } else if (!Among(QtName(argument), kQtFlags) && !IsJoinedQtOption(QtName(argument))) {
            throw WindowUsageError("unknown option " + QuotedValue(argument));
        }
    }
    return line;
}

const char* WindowUsageText() {
    return "Usage: zevlon [OPTION]... [FILE.zevlon]\n"
           "Opens the window that simulates a ball moving vertically in a medium whose\n"
           "density falls with height; a scenario FILE fills its fields.\n"
           "  -h, --help     print this text and exit\n"
           "      --version  print the version and exit\n"
           "  --             end of the options: a FILE may start with -\n"
           "Qt's own options, such as -platform offscreen, are taken too.\n"
           "The manual: man zevlon\n";
}

std::string WindowVersionText() { return std::string("zevlon ") + kVersion + "\n" + kLicenceLines; }

}  // namespace zevlon
