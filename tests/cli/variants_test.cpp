// zevlon-run with scenario files and variant sheets, run as a script would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tool_support.h"

namespace {

using zevlon::test::Outcome;
using zevlon::test::ReadFile;
using zevlon::test::Tmpfs;

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A fresh empty folder of the test's own.
std::string Folder() { return zevlon::test::FreshFolder("zevlon_variants_"); }

using zevlon::test::FilesIn;

// Arguments are fixed strings of these tests; `prefix` goes before the command.
Outcome RunTool(const std::string& arguments, const std::string& prefix = "") {
    static int count = 0;
    // Named by the test, since ctest runs the tests side by side.
    const std::string base = testing::TempDir() + "zevlon_variants_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + std::to_string(++count);
    const int status =
        std::system((prefix + ZEVLON_RUN_PATH + " " + arguments + " >" + base + ".out 2>" + base + ".err").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(base + ".out"), ReadFile(base + ".err")};
}

// "taskset -c" with the first `count` cores the tests may use (fewer if that is all).
std::string OnCores(int count) {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return "";
    std::string cores;
    for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < count; ++cpu) {
        if (!CPU_ISSET(cpu, &set)) continue;
        if (found++ > 0) cores += ',';
        cores += std::to_string(cpu);
    }
    return "taskset -c " + cores + " ";
}

// The value of a "key value" line of the tool's output.
std::string Line(const std::string& out, const std::string& key) {
    const auto at = out.find(key + " ");
    if (at == std::string::npos) return "?";
    const auto start = at + key.size() + 1;
    return out.substr(start, out.find('\n', start) - start);
}

struct Variant {
    std::string id;       // as the sheet and the results write it
    std::string row;      // the rest of the sheet's row
    std::string inputs;   // the inputs as the results show them read; empty for a row that does not read
    std::string options;  // the same variant as a single run's options
};

// Duration 5 comes from the command line, the rest from the row or the defaults.
const Variant kVariants[] = {
    {"a", "euler,1e-3,0.1,0,2", "0.1,1.3,0,0,0.001,5,2,euler", "--method euler --tolerance 1e-3"},
    {"b", "rk4,1e-6,0.3,1,2", "0.3,1.3,1,0,1e-06,5,2,rk4", "--method rk4 --tolerance 1e-6 --drag 0.3 --z0 1"},
    {"c", "rk4,1e-3,0.1,-1e5,1", "0.1,1.3,-1e+05,0,0.001,5,1,rk4",
     "--method rk4 --tolerance 1e-3 --z0 -1e5 --scale-height 1"},
    {"d", "euler,abc,0.1,0,2", "", ""},
    {"\"e, the last\"", "euler,0.01,0.2,0.5,3", "0.2,1.3,0.5,0,0.01,5,3,euler",
     "--tolerance 0.01 --drag 0.2 --z0 0.5 --scale-height 3"},
};

// Each row's results and passes, as the single run with its options prints them.
void ExpectedFromSingleRuns(std::string& results, std::string& passes) {
    results = "id,drag,density,z0,v0,tolerance,duration,scale-height,method,steps,step,end_z,end_v,error\n";
    passes = "id,steps,end_z,err,error\n";
    for (const Variant& variant : kVariants) {
        if (variant.inputs.empty()) {
            results += "d,,,,,,,,,,,,,sheet.csv:5: 'abc' is not a valid floating point value.\n";
            continue;
        }
        const Outcome single = RunTool("--duration 5 --passes " + variant.options);
        results += variant.id + "," + variant.inputs;
        if (single.exitCode == 0) {
            results += "," + Line(single.out, "steps") + "," + Line(single.out, "step") + "," +
                       Line(single.out, "end_z") + "," + Line(single.out, "end_v") + ",\n";
        } else {
            results += ",,,,," + single.err;
        }
        std::istringstream lines(single.out);
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("pass ")) continue;
            // "pass N end_z err", or "pass N <message>" for an opening pass that faulted.
            const std::string steps = line.substr(5, line.find(' ', 5) - 5);
            const std::string rest = line.substr(6 + steps.size());
            if (std::count(rest.begin(), rest.end(), ' ') != 1) {
                passes += variant.id + "," + steps + ",,," + rest + "\n";
                continue;
            }
            const std::string endZ = rest.substr(0, rest.find(' ')), error = rest.substr(rest.find(' ') + 1);
            passes += variant.id + "," + steps + "," + endZ + "," + (error == "-" ? "" : error) + ",\n";
        }
    }
}

// Byte for byte what a single zevlon-run prints for each row, in the sheet's
// order, on one core, on four and without threads; an unreadable row is
// reported and stops nothing.
TEST(Variants, RowsEqualSingleRunsOnOneAndFourCores) {
    const std::string folder = Folder();
    std::string sheet = "id,method,tolerance,drag,z0,scale-height\n";
    for (const Variant& variant : kVariants) sheet += variant.id + "," + variant.row + "\n";
    WriteFile(folder + "/sheet.csv", sheet);
    std::string expectedResults, expectedPasses;
    ExpectedFromSingleRuns(expectedResults, expectedPasses);
    ASSERT_NE(expectedResults.find("Floating point overflow."), std::string::npos) << expectedResults;

    // One core, four, and no thread at all besides the calling one.
    const std::string noThreads = "LD_PRELOAD='" ZEVLON_THREAD_SHIM_PRELOAD
                                  "' ZEVLON_REFUSE_THREADS=0 "
                                  "ZEVLON_REFUSED_THREADS_LOG=/dev/null ";
    for (const std::string& prefix : {OnCores(1), OnCores(4), noThreads}) {
        std::filesystem::remove(folder + "/out.csv");
        const Outcome run =
            RunTool("--duration 5 --variants sheet.csv --output out.csv --passes", "cd " + folder + " && " + prefix);
        EXPECT_EQ(run.exitCode, 1) << prefix;
        EXPECT_EQ(run.err, "sheet.csv:5: 'abc' is not a valid floating point value.\n") << prefix;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(folder + "/out.csv"), expectedResults) << prefix;
        EXPECT_EQ(ReadFile(folder + "/out.passes.csv"), expectedPasses) << prefix;
    }
    // Without --output the results go to standard output; every row read, exit 0.
    WriteFile(folder + "/good.csv", "z0\n1\n");
    const Outcome good = RunTool("--variants " + folder + "/good.csv --steps 3");
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_EQ(good.out.substr(good.out.find('\n') + 1), "1,0.1,1.3,1,0,0.1,10,2,euler,3,3.33333333333333," +
                                                            Line(RunTool("--steps 3 --z0 1").out, "end_z") + "," +
                                                            Line(RunTool("--steps 3 --z0 1").out, "end_v") + ",\n");
}

TEST(Variants, ScenarioFileGivesTheInputsAndLaterOptionsOverrideThem) {
    const std::string folder = Folder();
    WriteFile(folder + "/v.zevlon", "# variant 7\ndrag = 0.3\nmethod = rk4\ntolerance = 1e-3\n");
    const Outcome direct = RunTool("--drag 0.3 --method rk4 --tolerance 1e-4");
    ASSERT_EQ(direct.exitCode, 0);
    // The file's drag wins over the one before it; the tolerance after it wins over the file's.
    EXPECT_EQ(RunTool("--drag 9 --scenario " + folder + "/v.zevlon --tolerance 1e-4").out, direct.out);

    WriteFile(folder + "/bad.zevlon", "drag = 0.3\nz0 = 0,5\n");
    const Outcome bad = RunTool("--scenario " + folder + "/bad.zevlon");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, folder + "/bad.zevlon:2: '0,5' is not a valid floating point value.\n");
    EXPECT_EQ(RunTool("--scenario " + folder + "/none.zevlon").err,
              folder + "/none.zevlon: No such file or directory.\n");

    // A line longer than any scenario's or sheet's is refused by its number,
    // and a sheet with one writes nothing.
    const std::string longLine = "0." + std::string(70000, '1');
    WriteFile(folder + "/long.zevlon", "drag = 0.3\nz0 = " + longLine + "\n");
    const Outcome longScenario = RunTool("--scenario " + folder + "/long.zevlon");
    EXPECT_EQ(longScenario.exitCode, 1);
    EXPECT_EQ(longScenario.err, folder + "/long.zevlon:2: строка длиннее 65536 байт.\n");
    WriteFile(folder + "/long.csv", "z0\n1\n" + longLine + "\n2\n");
    const Outcome longSheet = RunTool("--variants " + folder + "/long.csv --output " + folder + "/out.csv");
    EXPECT_EQ(longSheet.exitCode, 1);
    EXPECT_EQ(longSheet.err, folder + "/long.csv:3: строка длиннее 65536 байт.\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/out.csv"));
}

TEST(Variants, UsageErrorsExitTwo) {
    const std::string folder = Folder();
    WriteFile(folder + "/s.csv", "z0\n1\n");
    const std::vector<std::string> usageErrors = {"--output o.csv", "--variants " + folder + "/s.csv --points p.csv",
                                                  "--variants " + folder + "/s.csv --passes", "--variants",
                                                  "--variants="};
    for (const std::string& arguments : usageErrors) {
        const Outcome run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_TRUE(run.err.ends_with("\nTry 'zevlon-run --help' for more information.\n")) << arguments;
    }
    const Outcome header = RunTool("--variants " + folder + "/s.csv --drag");
    EXPECT_EQ(header.exitCode, 2);
    WriteFile(folder + "/h.csv", "z0,mass\n1,2\n");
    const Outcome unknown = RunTool("--variants " + folder + "/h.csv");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, folder + "/h.csv:1: unknown column 'mass'\n");
}

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == separator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A sheet as a spreadsheet under a Russian locale saves it (";", decimal
// commas, capitalised names, CRLF) answers byte for byte as its twin with
// "," and "."; with --csv-style excel-ru the answers come back the same way,
// every number the plain answer's text with a comma for its point.
TEST(Variants, ASpreadsheetsSemicolonSheetAnswersAsItsCommaTwin) {
    const std::string plainFolder = Folder(), ruFolder = Folder();
    WriteFile(plainFolder + "/sheet.csv",
              "id,method,tolerance,drag,z0\na,euler,1e-3,0.1,0\nb,rk4,1.5e-6,0.3,1.5\nc,euler,abc,0.1,0\n"
              "d,rk4,0.001,0.25,-2.5\n");
    WriteFile(ruFolder + "/sheet.csv",
              "ID;Method;Tolerance;Drag;Z0\r\na;euler;1e-3;0,1;0\r\nb;rk4;1,5e-6;0,3;1,5\r\nc;euler;abc;0,1;0\r\n"
              "d;rk4;0.001;0,25;-2,5\r\n");
    const std::string arguments = "--duration 5 --variants sheet.csv --output out.csv --passes";
    const Outcome plain = RunTool(arguments, "cd " + plainFolder + " && ");
    const Outcome ru = RunTool(arguments, "cd " + ruFolder + " && ");
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_EQ(ru.exitCode, 1);
    EXPECT_EQ(ru.err, "sheet.csv:4: 'abc' is not a valid floating point value.\n");
    EXPECT_EQ(ru.err, plain.err);
    const std::string plainResults = ReadFile(plainFolder + "/out.csv");
    const std::string plainPasses = ReadFile(plainFolder + "/out.passes.csv");
    EXPECT_EQ(ReadFile(ruFolder + "/out.csv"), plainResults);
    EXPECT_EQ(ReadFile(ruFolder + "/out.passes.csv"), plainPasses);

    const Outcome excel = RunTool(arguments + " --csv-style excel-ru", "cd " + ruFolder + " && ");
    EXPECT_EQ(excel.exitCode, 1);
    EXPECT_EQ(excel.err, plain.err);
    int numbers = 0;
    for (const auto& [plainText, excelText] : {std::pair{plainResults, ReadFile(ruFolder + "/out.csv")},
                                               std::pair{plainPasses, ReadFile(ruFolder + "/out.passes.csv")}}) {
        std::istringstream plainLines(plainText), excelLines(excelText);
        std::string plainLine, excelLine;
        while (std::getline(plainLines, plainLine)) {
            ASSERT_TRUE(std::getline(excelLines, excelLine)) << plainLine;
            const std::vector<std::string> plainCells = Split(plainLine, ','), excelCells = Split(excelLine, ';');
            ASSERT_EQ(excelCells.size(), plainCells.size()) << excelLine;
            for (std::size_t c = 0; c < plainCells.size(); ++c) {
                std::string cell = excelCells[c];
                const bool number = c > 0 && c + 1 < plainCells.size() && !plainCells[c].empty() &&
                                    plainCells[c].find_first_not_of("0123456789.e+-") == std::string::npos;
                if (number) {
                    ++numbers;
                    EXPECT_EQ(cell.find('.'), std::string::npos) << excelLine;
                    std::replace(cell.begin(), cell.end(), ',', '.');
                }
                EXPECT_EQ(cell, plainCells[c]) << excelLine;
            }
        }
        EXPECT_FALSE(std::getline(excelLines, excelLine)) << excelLine;
    }
    EXPECT_GT(numbers, 40);
    EXPECT_TRUE(excel.out.empty());
}

TEST(Variants, ACsvStyleIsPlainOrExcelRuAndGoesWithASheet) {
    const std::string folder = Folder();
    WriteFile(folder + "/s.csv", "z0\n1\n");
    const struct {
        std::string arguments, message;
    } cases[] = {
        {"--variants " + folder + "/s.csv --csv-style excel", "--csv-style takes plain or excel-ru, not 'excel'"},
        {"--variants " + folder + "/s.csv --csv-style=", "--csv-style takes plain or excel-ru, not ''"},
        {"--csv-style excel-ru", "--csv-style goes with --variants"},
    };
    for (const auto& c : cases) {
        const Outcome run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments;
        EXPECT_TRUE(run.err.starts_with("zevlon-run: " + c.message + "\n")) << run.err;
        EXPECT_EQ(run.out, "");
    }
    const Outcome plain = RunTool("--variants " + folder + "/s.csv");
    EXPECT_EQ(RunTool("--variants " + folder + "/s.csv --csv-style plain").out, plain.out);
}

// The passes go to a file beside the results, named after it: an output
// that is no file of its own ("-", a device, standard output under another
// name, here a file, and a FIFO, which must not be opened to be told) is a
// usage error, and nothing is made beside it.
TEST(Variants, PassesNeedAnOutputFile) {
    const std::string folder = Folder();
    WriteFile(folder + "/s.csv", "z0\n1\n");
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    for (const std::string output : {"-", "/dev/null", "/dev/stdout", "fifo"}) {
        const Outcome run = RunTool("--variants s.csv --passes --output " + output, "cd " + folder + " && ");
        EXPECT_EQ(run.exitCode, 2) << output;
        EXPECT_EQ(run.err,
                  "zevlon-run: --passes with --variants needs --output FILE\n"
                  "Try 'zevlon-run --help' for more information.\n")
            << output;
        EXPECT_EQ(run.out, "") << output;
        EXPECT_FALSE(std::filesystem::exists(output.starts_with("/") ? output + ".passes.csv"
                                                                     : folder + "/" + output + ".passes.csv"))
            << output;
    }
    std::vector<std::string> files = FilesIn(folder);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"fifo", "s.csv"}));
}

// Results that do not fit: the failure names the file and the reason, exit
// status 1, and the old file stays as it was with nothing beside it.
TEST(Variants, AFullDiskLeavesTheOldOutput) {
    const std::string folder = Folder(), full = folder + "/full";
    std::filesystem::create_directories(full);
    const Tmpfs small(full, "size=64k");
    if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root outside a container)";
    std::string sheet = "id,z0\n";
    for (int i = 0; i < 5000; ++i) sheet.append("row").append(std::to_string(i)).append(",1\n");
    WriteFile(folder + "/sheet.csv", sheet);
    WriteFile(full + "/out.csv", "old\n");
    const Outcome run = RunTool("--steps 1 --variants " + folder + "/sheet.csv --output " + full + "/out.csv");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Cannot write file '" + full + "/out.csv': No space left on device.\n");
    EXPECT_EQ(ReadFile(full + "/out.csv"), "old\n");
    EXPECT_EQ(FilesIn(full), std::vector<std::string>{"out.csv"});
}

// The size of the file `process` holds open in `folder` (followed through
// /proc, so an unnamed file too), or -1 while it holds none there.
std::intmax_t HeldFileSize(pid_t process, const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
        if (!std::filesystem::read_symlink(entry.path(), error).string().starts_with(folder + "/")) continue;
        const std::uintmax_t size = std::filesystem::file_size(entry.path(), error);
        return error ? -1 : static_cast<std::intmax_t>(size);
    }
    return -1;
}

// While the rows stream from a pipe the results grow in a file of their own
// and the target keeps its old contents, also when the tool is killed; only
// a complete run replaces it.
TEST(Variants, OutputIsReplacedOnlyWhenComplete) {
    const std::string folder = Folder(), outFolder = folder + "/out";
    const std::string target = outFolder + "/out.csv", fifo = folder + "/sheet.fifo";
    std::filesystem::create_directories(outFolder);
    WriteFile(target, "old\n");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(ZEVLON_RUN_PATH, ZEVLON_RUN_PATH, "--steps", "1", "--variants", fifo.c_str(), "--output", target.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    std::FILE* rows = std::fopen(fifo.c_str(), "w");
    ASSERT_NE(rows, nullptr);
    std::fputs("id,z0\n", rows);
    // Far more results than the tool buffers before it writes.
    for (int i = 0; i < 5000; ++i) std::fprintf(rows, "row%d,%d\n", i, i);
    std::fflush(rows);
    // Wait for the condition itself (no time is assumed): results written.
    while (HeldFileSize(child, outFolder) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ReadFile(target), "old\n");
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::fclose(rows);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFile(target), "old\n");
    EXPECT_EQ(FilesIn(outFolder), std::vector<std::string>{"out.csv"});

    WriteFile(folder + "/sheet.csv", "id,z0\nonly,1\n");
    const Outcome complete = RunTool("--steps 1 --variants " + folder + "/sheet.csv --output " + target);
    EXPECT_EQ(complete.exitCode, 0) << complete.err;
    EXPECT_EQ(ReadFile(target).substr(0, 3), "id,");
    EXPECT_EQ(FilesIn(outFolder), std::vector<std::string>{"out.csv"});
}

// A descriptor whose reads give `text`, then fail with EIO as a bad sector
// would: this process's own memory through /proc/self/mem, the text placed
// just before a page that is not mapped. Left open across exec, for the
// tool to read as its standard input.
class FailingReads {
public:
    explicit FailingReads(const std::string& text) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        size_ = (text.size() / page + 1) * page;
        void* map = mmap(nullptr, size_ + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) return;
        map_ = static_cast<char*>(map);
        munmap(map_ + size_, page);
        char* const start = map_ + size_ - text.size();
        std::memcpy(start, text.data(), text.size());
        descriptor_ = open("/proc/self/mem", O_RDONLY);
        const auto offset = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(start));
        char byte = 0;
        // Where the kernel lets a process read its memory so, and the fault is there.
        available_ = descriptor_ >= 0 && lseek(descriptor_, offset, SEEK_SET) == offset &&
                     pread(descriptor_, &byte, 1, offset) == 1 &&
                     pread(descriptor_, &byte, 1, offset + static_cast<off_t>(text.size())) < 0 && errno == EIO;
    }
    ~FailingReads() {
        if (descriptor_ >= 0) close(descriptor_);
        if (map_) munmap(map_, size_);
    }
    bool Available() const { return available_; }
    int Descriptor() const { return descriptor_; }

private:
    char* map_ = nullptr;
    std::size_t size_ = 0;
    int descriptor_ = -1;
    bool available_ = false;
};

// A sheet whose reading fails part-way (a bad sector, a lost file server) is
// an error, not its end: the reason, exit status 1, the old output as it was
// and nothing beside it. So is a standard input that is closed or a folder.
TEST(Variants, AReadErrorIsNoEndOfTheSheet) {
    const std::string folder = Folder(), target = folder + "/out.csv";
    std::string sheet = "id,z0\n";
    // Several reads' worth, so that rows are run before the fault; read up
    // to it, the rows are all there, but what comes after is unknown.
    while (sheet.size() < 300000) sheet += "row" + std::to_string(sheet.size()) + ",1\n";
    const FailingReads reads(sheet);
    if (!reads.Available()) GTEST_SKIP() << "this kernel does not let a process read its memory so";
    WriteFile(target, "old\n");
    const struct {
        std::string input;
        std::string error;
    } cases[] = {
        {"<&" + std::to_string(reads.Descriptor()), "standard input: Input/output error.\n"},
        {"<&-", "standard input: Bad file descriptor.\n"},
        {"<" + folder, "standard input: Is a directory.\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = RunTool("--steps 1 --variants - --output " + target + " " + c.input);
        EXPECT_EQ(run.exitCode, 1) << c.input;
        EXPECT_EQ(run.err, c.error) << c.input;
        EXPECT_TRUE(ReadFile(target) == "old\n") << c.input;  // not the rows, whose print would be long
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"out.csv"}) << c.input;
    }
}

// What the tool writes to a terminal with `arguments` (standard error to
// /dev/null), run in `folder`.
std::string ShownOnATerminal(const std::string& folder, const std::vector<std::string>& arguments) {
    int terminal = -1, tool = -1;
    if (openpty(&terminal, &tool, nullptr, nullptr, nullptr) != 0) return "no terminal";
    const pid_t child = fork();
    if (child == 0) {
        dup2(tool, 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        if (chdir(folder.c_str()) != 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(ZEVLON_RUN_PATH)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(ZEVLON_RUN_PATH, argv.data());
        _exit(127);
    }
    close(tool);
    std::string shown;
    char buffer[4096];
    // Until the tool's end closes the terminal's other side (EIO).
    for (ssize_t count; (count = read(terminal, buffer, sizeof buffer)) > 0 || (count < 0 && errno == EINTR);) {
        if (count > 0) shown.append(buffer, static_cast<std::size_t>(count));
    }
    close(terminal);
    waitpid(child, nullptr, 0);
    return shown;
}

// An id or a value with control characters reaches no terminal as they are:
// the message and the rows shown there have them escaped, a NUL too, while
// the CSV file keeps the id as data.
TEST(Variants, ControlCharactersReachNoTerminal) {
    using namespace std::string_literals;
    const std::string folder = Folder();
    WriteFile(folder + "/s.csv", "id,z0\nclear\x1b[2J,1\nnul,0.2\0x\n"s);
    const Outcome run = RunTool("--steps 1 --variants s.csv --output out.csv", "cd " + folder + " && ");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "s.csv:3: '0.2\\x00x' is not a valid floating point value.\n");
    const std::string written = ReadFile(folder + "/out.csv");
    EXPECT_NE(written.find("\nclear\x1b[2J,"), std::string::npos) << written;
    EXPECT_NE(written.find(",s.csv:3: '0.2\\x00x' is not a valid floating point value.\n"), std::string::npos);

    const std::string shown = ShownOnATerminal(folder, {"--steps", "1", "--variants", "s.csv"});
    EXPECT_NE(shown.find("\nclear\\x1b[2J,"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    // Nothing else changes: the rows are those of the file.
    std::string lines = shown;
    std::erase(lines, '\r');  // the terminal's own line ends
    EXPECT_EQ(lines.substr(lines.find("\nnul,")), written.substr(written.find("\nnul,")));
}

}  // namespace
