// The window's command line: what the parse makes of it, and the built
// program answering --help, --version and a wrong option on a machine with
// no display, where QApplication cannot be made.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/app/command_line.h"
#include "zevlon_version.h"

namespace zevlon {
namespace {

using Request = WindowCommandLine::Request;

// One command line and its expected parse; an empty `file` means that no scenario file is
// reported.
struct ParsedCase {
    std::vector<std::string> args;
    Request asked;
    std::optional<std::string> file;
};

// The value after `-platform` or `--style` must be consumed with its option, or "offscreen" would
// be taken for the scenario file. The first file wins, a lone "-" counts as one, and after "--"
// even "--help" is no option. Help outranks the unknown "-x" and reports no file, while a version
// request keeps its file.
TEST(WindowCommandLine, OptionsFileAndQtsOwnOptions) {
    const ParsedCase cases[] = {
        {{}, Request::OpenWindow, std::nullopt},
        {{"a.zevlon", "b.zevlon"}, Request::OpenWindow, "a.zevlon"},
        {{"-platform", "offscreen", "--style", "fusion", "-reverse", "-style=fusion", "a.zevlon"},
         Request::OpenWindow,
         "a.zevlon"},
        {{"--", "-a.zevlon"}, Request::OpenWindow, "-a.zevlon"},
        {{"-", "--", "--help"}, Request::OpenWindow, "-"},
        {{"--version", "a.zevlon"}, Request::Version, "a.zevlon"},
        {{"-x", "--help"}, Request::Help, std::nullopt},
        {{"a.zevlon", "-h"}, Request::Help, std::nullopt},
    };
    for (const ParsedCase& entry : cases) {
        const WindowCommandLine line = ParseWindowCommandLine(entry.args);
        EXPECT_EQ(line.Asked, entry.asked) << testing::PrintToString(entry.args);
        EXPECT_EQ(line.ScenarioFile, entry.file) << testing::PrintToString(entry.args);
    }
}

// Unlike help, `--version` does not excuse an unknown option beside it. `--platform=offscreen` is
// refused although `-style=fusion` passes above.
TEST(WindowCommandLine, AnOptionNeitherTheWindowNorQtKnowsIsAnError) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-x"}, "unknown option '-x'"},
        {{"a.zevlon", "--platform=offscreen"}, "unknown option '--platform=offscreen'"},
        {{"--version", "--verbose"}, "unknown option '--verbose'"},
        {{"--version=2"}, "--version takes no value"},
    };
    for (const auto& [args, message] : cases) {
        try {
            ParseWindowCommandLine(args);
            // Reached only when the parse throws nothing; an exception of another type leaves the
            // loop and fails the test.
            ADD_FAILURE() << "no error for " << testing::PrintToString(args);
        } catch (const WindowUsageError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

// `exitCode` is -1 when the command did not end by a normal exit, so it can't be mistaken for a
// real code, which is 0 to 255.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that can't be opened reads as empty, the same as a program that wrote nothing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program with no display at all; a window it opened would be ended
// after two minutes and fail the test rather than hang it.
// Where the running test writes, apart from the tests CTest runs beside it.
std::string OwnFile(const std::string& suffix) {
    // The name comes from the running test, so this must be called inside one; a second run in the
    // same test overwrites the first's files.
    return testing::TempDir() + "zevlon_" + testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}

// `standardOutput` is where it writes, read back unless it is a device.
Outcome RunWindowProgram(const std::string& arguments, const std::string& standardOutput = OwnFile(".out")) {
    const std::string err = OwnFile(".err");
    // The shell splits `arguments` at spaces, so one string can carry several. If the time runs
    // out, `timeout` exits with 124, which no test here expects.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120 " ZEVLON_PATH " " +
                                arguments + " >" + standardOutput + " 2>" + err;
    const int status = std::system(command.c_str());
    // Reading /dev/full back would never end, since it yields zero bytes without limit.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            standardOutput.starts_with("/dev/") ? "" : ReadFile(standardOutput), ReadFile(err)};
}

// With no newline, `find` gives `npos` and the whole text is returned.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(WindowProgram, HelpAndVersionNeedNoDisplay) {
    const Outcome version = RunWindowProgram("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "zevlon " ZEVLON_RELEASE "\n" + std::string(kLicenceLines));
    EXPECT_EQ(version.err, "");
    for (const char* asked : {"--help", "-platform offscreen scenario.zevlon -h"}) {
        const Outcome help = RunWindowProgram(asked);
        EXPECT_EQ(help.exitCode, 0) << asked;
        EXPECT_EQ(FirstLine(help.out), "Usage: zevlon [OPTION]... [FILE.zevlon]") << asked;
        EXPECT_NE(help.out.find("man zevlon"), std::string::npos) << asked;
        EXPECT_EQ(help.err, "") << asked;
    }
}

TEST(WindowProgram, AWrongOptionIsAUsageErrorWithNoWindow) {
    const Outcome wrong = RunWindowProgram("scenario.zevlon -x");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "zevlon: unknown option '-x'\nTry 'zevlon --help' for more information.\n");
}

// Every write to /dev/full fails with ENOSPC, so the exit code shows whether the failure was
// noticed; it is 1, apart from the 2 of a usage error.
TEST(WindowProgram, AHelpThatCannotBeWrittenFails) {
    const Outcome full = RunWindowProgram("--help", "/dev/full");
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "Cannot write standard output: No space left on device.\n");
}

}  // namespace
}  // namespace zevlon
