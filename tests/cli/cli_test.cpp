// Runs the batch tool as a script would and reads what it prints.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tool_support.h"

namespace {

using zevlon::test::Outcome;
using zevlon::test::ReadFile;

std::string TestName() { return testing::UnitTest::GetInstance()->current_test_info()->name(); }

// Arguments are fixed strings of these tests, never user input. Standard
// output goes to a file unless `output` redirects it elsewhere; `prefix`
// goes before the command (assignments to the environment, a ulimit).
Outcome RunToolWith(const std::string& prefix, const std::string& arguments, const std::string& output = "") {
    const std::string base = testing::TempDir() + "zevlon_run_" + TestName();
    const std::string command = prefix + std::string(ZEVLON_RUN_PATH) + " " + arguments + " " +
                                (output.empty() ? ">" + base + ".out" : output) + " 2>" + base + ".err";
    std::remove((base + ".out").c_str());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(base + ".out"), ReadFile(base + ".err")};
}

Outcome RunTool(const std::string& arguments, const std::string& output = "") {
    return RunToolWith("", arguments, output);
}

// A fresh empty folder of the test's own.
std::string MakeFolder(const std::string& name) {
    const std::string folder = testing::TempDir() + "zevlon_" + TestName() + "_" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

using zevlon::test::FilesIn;

using zevlon::test::Tmpfs;

const std::string kThreeStepsCsv =
    "t,z,v\n3.3333333333333335,0,9.810000000000002\n6.666666666666667,32.70000000000001,16.35\n"
    "10,87.20000000000002,-21.799996628863592\n";

TEST(BatchTool, DefaultsRefineToTheWorkedExample) {
    const Outcome run = RunTool("");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "steps 1280\nstep 0.0078125\nend_z 0.9406062733120893\nend_v -0.09466792564896019\n");
    EXPECT_EQ(std::stod(run.out.substr(run.out.find("end_z ") + 6)), 0.94060627331208935);
}

TEST(BatchTool, RungeKuttaWithPasses) {
    const Outcome run = RunTool("--method rk4 --passes");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.substr(0, run.out.find("steps")),
              "pass 10 0.5249814605750311 -\npass 20 0.8004063309566287 0.018361658025439837\n");
    EXPECT_NE(run.out.find("steps 20\nstep 0.5\n"), std::string::npos);
}

// The opening pass overflows at its coarse step: its line says so and the
// refinement goes on.
TEST(BatchTool, AFaultedOpeningPassHasALineOfItsOwn) {
    const Outcome run = RunTool("--drag 2.5 --passes");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "pass 10 Floating point overflow.\n"
              "pass 20 0.8133386451230413 -\n"
              "pass 40 0.5249068371568476 -0.2884318079661937\n"
              "pass 80 0.5247325782844159 -0.00017425887243172067\n"
              "steps 80\nstep 0.125\nend_z 0.5247325782844159\nend_v 1.9921865398345542e-05\n");
}

TEST(BatchTool, FixedStepsWritePointsAsCsv) {
    const std::string csv = testing::TempDir() + "zevlon_points.csv";
    const Outcome run = RunTool("--steps 3 --duration=10 --points " + csv);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("steps 3\nstep 3.33333333333333\nend_z 87.20000000000002\n"), std::string::npos);
    EXPECT_EQ(ReadFile(csv), kThreeStepsCsv);
}

// The energy column comes after the three of the default file, which keep
// their bytes; a refinement's file and standard output get the same lines.
TEST(BatchTool, EnergyColumnBesideThePoints) {
    const std::string csv = testing::TempDir() + "zevlon_energy.csv";
    ASSERT_EQ(RunTool("--steps 3 --duration=10 --energy --points " + csv).exitCode, 0);
    std::istringstream lines(ReadFile(csv));
    std::istringstream plain(kThreeStepsCsv);
    std::string line, plainLine;
    std::getline(lines, line);
    std::getline(plain, plainLine);
    EXPECT_EQ(line, "t,z,v,E");
    int count = 0;
    while (std::getline(lines, line) && std::getline(plain, plainLine)) {
        ++count;
        const std::size_t comma = line.rfind(',');
        EXPECT_EQ(line.substr(0, comma), plainLine);
        double t, z, v;
        ASSERT_EQ(std::sscanf(plainLine.c_str(), "%lf,%lf,%lf", &t, &z, &v), 3);
        const double energy = v * v / 2 + 9.81 * z + 1.3 * 9.81 * 2 * std::exp(-z / 2);
        EXPECT_NEAR(std::stod(line.substr(comma + 1)), energy, 1e-12 * energy) << line;
    }
    EXPECT_EQ(count, 3);
    const Outcome toFile = RunTool("--method rk4 --energy --points " + csv);
    const Outcome toOutput = RunTool("--method rk4 --energy --points -");
    EXPECT_EQ(toFile.out + ReadFile(csv), toOutput.out);
    EXPECT_EQ(RunTool("--energy").exitCode, 2);
    std::remove(csv.c_str());
}

// Two of the cores the tests may use, as a taskset list; one if that is all.
std::string TwoCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return "0";
    std::string cores;
    for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < 2; ++cpu) {
        if (!CPU_ISSET(cpu, &set)) continue;
        if (found++ > 0) cores += ',';
        cores += std::to_string(cpu);
    }
    return cores;
}

// The points of a fixed pass written to a file while it runs (over several
// chunks, on threads) are byte for byte those its replay writes to standard
// output; also on two cores, where the pass formats a share of the chunks
// itself since its one formatter falls behind.
TEST(BatchTool, RecordedPointsEqualTheReplay) {
    const std::string csv = testing::TempDir() + "zevlon_recorded.csv";
    const std::string twoCores = std::string("taskset -c ").append(TwoCores()).append(" ");
    struct Case {
        std::string prefix, arguments;
    };
    for (const Case& c : {Case{"", "--steps 70001"}, Case{"", "--steps 40000 --method rk4 --z0 1 --v0 -3"},
                          Case{twoCores, "--steps 600000"}}) {
        const Outcome recorded = RunToolWith(c.prefix, c.arguments + " --points " + csv);
        const Outcome replayed = RunTool(c.arguments + " --points -");
        ASSERT_EQ(recorded.exitCode, 0) << c.prefix << c.arguments << ": " << recorded.err;
        EXPECT_EQ(recorded.out + ReadFile(csv), replayed.out) << c.prefix << c.arguments;
    }
    std::remove(csv.c_str());
}

// After a refinement the passes expected to be accepted write their points
// while they run, each to a file of its own; the accepted one's file is
// byte for byte what the replay writes to standard output, and no other
// file is left beside it.
TEST(BatchTool, PointsRecordedByTheRefinementEqualTheReplay) {
    const std::string folder = MakeFolder("refined");
    for (const char* arguments : {"", "--tolerance 1e-4", "--method rk4 --duration -30 --tolerance 1e-12"}) {
        const Outcome recorded = RunTool(std::string(arguments) + " --points " + folder + "/p.csv");
        const Outcome replayed = RunTool(std::string(arguments) + " --points -");
        ASSERT_EQ(recorded.exitCode, 0) << arguments << ": " << recorded.err;
        EXPECT_EQ(recorded.out + ReadFile(folder + "/p.csv"), replayed.out) << arguments;
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"p.csv"}) << arguments;
    }
}

// A FIFO is written in place, not replaced by a file.
TEST(BatchTool, PointsToAFifoReachItsReader) {
    const std::string folder = MakeFolder("fifo");
    ASSERT_EQ(mkfifo((folder + "/points").c_str(), 0600), 0);
    const Outcome run = RunTool("--steps 3 --points " + folder + "/points >/dev/null & cat " + folder + "/points > " +
                                folder + "/copy; wait $!");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(folder + "/copy"), kThreeStepsCsv);
}

// Every way the output can be lost ends with exit 1 and a message naming
// what could not be written and why; a bad --points path fails before the
// run prints anything.
TEST(BatchTool, LostOutputFailsWithTheReason) {
    const std::string folder = MakeFolder("out");
    struct Case {
        std::string arguments, output, message;
        bool printsNothing;
    };
    const std::string full = "Cannot write standard output: No space left on device.\n";
    const Case cases[] = {
        {"", ">/dev/full", full, false},
        {"--passes", ">/dev/full", full, false},
        {"--help", ">/dev/full", full, false},
        {"--steps 3 --points -", ">/dev/full", full, false},
        {"", ">&-", "Cannot write standard output: Bad file descriptor.\n", false},
        {"--steps 3 --points /dev/full", "", "Cannot write file '/dev/full': No space left on device.\n", false},
        {"--points " + folder, "", "Cannot create file '" + folder + "': Is a directory.\n", true},
        {"--points " + folder + "/missing/p.csv", "",
         "Cannot create file '" + folder + "/missing/p.csv': No such file or directory.\n", true},
    };
    for (const Case& c : cases) {
        const Outcome run = RunTool(c.arguments, c.output);
        EXPECT_EQ(run.exitCode, 1) << c.arguments << " " << c.output;
        EXPECT_EQ(run.err, c.message) << c.arguments << " " << c.output;
        if (c.printsNothing) {
            EXPECT_EQ(run.out, "") << c.arguments;
        }
    }
    EXPECT_TRUE(FilesIn(folder).empty());
}

TEST(BatchTool, ReadOnlyFolderFailsBeforeTheRun) {
    const std::string folder = MakeFolder("ro");
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // Root writes into any folder whatever its mode: a read-only mount then.
    std::optional<Tmpfs> readOnly;
    if (access(folder.c_str(), W_OK) == 0) {
        readOnly.emplace(folder, "size=64k,ro");
        if (!readOnly->Mounted())
            GTEST_SKIP() << "root ignores the folder's mode and no read-only tmpfs can be mounted";
    }
    const Outcome run = RunTool("--points " + folder + "/p.csv");
    EXPECT_EQ(run.exitCode, 1);
    const std::string reason = readOnly ? "Read-only file system" : "Permission denied";
    EXPECT_EQ(run.err, "Cannot create file '" + folder + "/p.csv': " + reason + ".\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(FilesIn(folder).empty());
}

// A disk that fills during the write leaves no partial file, and a file that
// was there before stays as it was.
TEST(BatchTool, FullDiskLeavesNoPartialFile) {
    const std::string folder = MakeFolder("full");
    const Tmpfs small(folder, "size=64k");
    if (!small.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root outside a container)";
    std::ofstream(folder + "/old.csv") << "old\n";
    // A fixed pass, and a refinement whose passes record as they run.
    for (const std::string arguments : {"--steps 100000", "--tolerance 1e-4"}) {
        for (const std::string name : {"old.csv", "new.csv"}) {
            const Outcome run = RunTool(arguments + " --points " + folder + "/" + name);
            EXPECT_EQ(run.exitCode, 1) << arguments << " " << name;
            EXPECT_EQ(run.err, "Cannot write file '" + folder + "/" + name + "': No space left on device.\n")
                << arguments;
        }
    }
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"old.csv"});
    EXPECT_EQ(ReadFile(folder + "/old.csv"), "old\n");
    // Points that fit replace the old file whole.
    EXPECT_EQ(RunTool("--steps 3 --points " + folder + "/old.csv").exitCode, 0);
    EXPECT_EQ(ReadFile(folder + "/old.csv"), kThreeStepsCsv);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"old.csv"});
}

const std::string kThreeStepsResult =
    "steps 3\nstep 3.33333333333333\nend_z 87.20000000000002\nend_v -21.799996628863592\n";

struct stat StatusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

// The points go where the shell would write them: the file a dangling link
// names is created (the link stays), the same file as standard output is
// written through it after what it holds, a name of the longest length
// works, a file bound over its name is written where it is; a loop of links
// and an immutable file fail before the run, a file-size limit is a failed
// write, each with the system's reason; no temporary file is left.
TEST(BatchTool, PointsGoWhereTheShellWouldWriteThem) {
    struct Case {
        std::string setup, prefix = "", arguments = "--steps 3", points = "p.csv", output = "";
        int exitCode = 0;
        std::string err = "";
        std::vector<std::string> files;
        std::string written = "p.csv", expected = kThreeStepsCsv;  // a file read after the run, what it holds
        std::string cleanup = "";
        bool privileged = false;  // the setup needs root (and may not be possible at all)
    };
    const std::string longName = std::string(251, 'n') + ".csv";
    const Case cases[] = {
        {.setup = "ln -s made.csv link", .points = "link", .files = {"link", "made.csv"}, .written = "made.csv"},
        {.setup = "printf 'line1\\n' > log",
         .points = "/dev/stdout",
         .output = ">>log",
         .files = {"log"},
         .written = "log",
         .expected = "line1\n" + kThreeStepsResult + kThreeStepsCsv},
        {.setup = "true", .points = longName, .files = {longName}, .written = longName},
        {.setup = "ln -s loop loop",
         .points = "loop",
         .exitCode = 1,
         .err = "Cannot create file '@loop': Too many levels of symbolic links.\n",
         .files = {"loop"},
         .written = ""},
        {.setup = "true",
         .prefix = "ulimit -f 16; ",
         .arguments = "--steps 100000",
         .exitCode = 1,
         .err = "Cannot write file '@p.csv': File too large.\n",
         .files = {},
         .written = ""},
        {.setup = "echo old > p.csv && chattr +i p.csv 2>/dev/null",
         .exitCode = 1,
         .err = "Cannot create file '@p.csv': Operation not permitted.\n",
         .files = {"p.csv"},
         .expected = "old\n",
         .cleanup = "chattr -i p.csv",
         .privileged = true},
        {.setup = "echo old > p.csv && echo other > other && mount --bind other p.csv 2>/dev/null",
         .files = {"other", "p.csv"},
         .written = "other",
         .cleanup = "umount p.csv",
         .privileged = true},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string folder = MakeFolder(std::to_string(index++));
        const auto inFolder = [&folder](const std::string& command) {
            return std::system(("cd " + folder + " && " + command).c_str());
        };
        if (inFolder(c.setup) != 0) {
            ASSERT_TRUE(c.privileged) << c.setup;
            continue;  // not possible on this machine
        }
        const std::string points = c.points[0] == '/' ? c.points : folder + "/" + c.points;
        std::string err = c.err;
        if (const auto at = err.find('@'); at != std::string::npos) err.replace(at, 1, folder + "/");
        const Outcome run =
            RunToolWith("cd " + folder + " && " + c.prefix, c.arguments + " --points " + points, c.output);
        if (!c.cleanup.empty()) {
            EXPECT_EQ(inFolder(c.cleanup), 0) << c.cleanup;
        }
        EXPECT_EQ(run.exitCode, c.exitCode) << c.setup << ": " << run.err;
        EXPECT_EQ(run.err, err) << c.setup;
        std::vector<std::string> files = FilesIn(folder);
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files) << c.setup;
        if (!c.written.empty()) {
            EXPECT_EQ(ReadFile(folder + "/" + c.written), c.expected) << c.setup;
        }
    }
    EXPECT_TRUE(S_ISLNK(StatusOf(testing::TempDir() + "zevlon_" + TestName() + "_0/link").st_mode));
}

// The prefix that runs the tool as an ordinary user: nobody when the tests
// run as root, else the user they run as.
std::string AsOrdinaryUser() { return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : ""; }

// As an ordinary user, as the shell would: a file it may not write is
// refused before the run; another user's file in a sticky folder and a
// writable file in a folder it may not write to are written where they are,
// the same file with the same owner.
TEST(BatchTool, OrdinaryUsersWriteWhatTheShellWouldLetThem) {
    const bool root = geteuid() == 0;
    const uid_t nobody = 65534;
    struct Case {
        std::string name;
        mode_t folderMode, fileMode;
        bool theirs = false;  // file and folder are another user's (root's)
        int exitCode = 0;
        std::string err = "", content = kThreeStepsCsv;
    };
    const Case cases[] = {
        {.name = "protected",
         .folderMode = 0755,
         .fileMode = 0444,
         .exitCode = 1,
         .err = "Cannot create file '@': Permission denied.\n",
         .content = "old\n"},
        {.name = "sticky", .folderMode = 01777, .fileMode = 0666, .theirs = true},
        {.name = "closed-folder", .folderMode = 0555, .fileMode = 0666},
    };
    for (const Case& c : cases) {
        if (c.theirs && !root) continue;  // needs a second user
        const std::string folder = MakeFolder(c.name);
        const std::string file = folder + "/p.csv";
        std::ofstream(file) << "old\n";
        if (root && !c.theirs) {
            ASSERT_EQ(chown(folder.c_str(), nobody, nobody), 0);
            ASSERT_EQ(chown(file.c_str(), nobody, nobody), 0);
        }
        ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        const struct stat before = StatusOf(file);
        const Outcome run = RunToolWith(AsOrdinaryUser(), "--steps 3 --points " + file);
        std::string err = c.err;
        if (const auto at = err.find('@'); at != std::string::npos) err.replace(at, 1, file);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
        EXPECT_EQ(run.err, err) << c.name;
        EXPECT_EQ(run.out, c.exitCode == 0 ? kThreeStepsResult : "") << c.name;
        EXPECT_EQ(ReadFile(file), c.content) << c.name;
        const struct stat after = StatusOf(file);
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_uid, before.st_uid) << c.name;
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"p.csv"}) << c.name;
        chmod(folder.c_str(), 0755);
    }
}

// A replaced file is a new file (a hard link keeps the old content) with
// the old one's owner, group and permissions, but never setuid or setgid.
TEST(BatchTool, ReplacedFileKeepsItsOwnerButNoSetuid) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file another user's ownership";
    const std::string folder = MakeFolder("owned");
    const std::string file = folder + "/p.csv";
    std::ofstream(file) << "old\n";
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(file.c_str(), 06754), 0);
    ASSERT_EQ(link(file.c_str(), (folder + "/old.csv").c_str()), 0);
    const Outcome run = RunTool("--steps 3 --points " + file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(file), kThreeStepsCsv);
    EXPECT_EQ(ReadFile(folder + "/old.csv"), "old\n");
    const struct stat replaced = StatusOf(file);
    EXPECT_EQ(replaced.st_uid, 65534u);
    EXPECT_EQ(replaced.st_gid, 65534u);
    EXPECT_EQ(replaced.st_mode & 07777, 0754u);
}

// Starts the tool with standard output into a pipe that is full and never
// read: it then cannot get past its result lines, so it is still running,
// with its points not yet in place, whenever it is looked at.
pid_t StartStuckBeforeTheEnd(const std::vector<std::string>& arguments, int& pipeReadEnd) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    const std::string block(4096, 'x');
    while (write(ends[1], block.data(), block.size()) > 0) {
    }
    fcntl(ends[1], F_SETFL, 0);
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        dup2(ends[1], 1);
        std::vector<char*> argv{const_cast<char*>(ZEVLON_RUN_PATH)};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(ZEVLON_RUN_PATH, argv.data());
        _exit(127);
    }
    close(ends[1]);
    pipeReadEnd = ends[0];
    return child;
}

// Whether the process holds a file in `folder` (an unnamed one shows as
// "<folder>/#<inode> (deleted)").
bool HoldsFileIn(pid_t process, const std::string& folder) {
    const std::string fds = "/proc/" + std::to_string(process) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error);
        if (target.rfind(folder + "/", 0) == 0) return true;
    }
    return false;
}

// Any signal, SIGKILL included, leaves no file of the run behind and an
// existing target as it was: the points wait in unnamed files.
TEST(BatchTool, SignalsMidRunLeaveNothing) {
    struct Case {
        int signal;
        std::string arguments;
        bool existing;
    };
    const Case cases[] = {
        {SIGQUIT, "--steps 100000", false},
        {SIGKILL, "--steps 100000", true},
        {SIGKILL, "--tolerance 1e-4", false},
    };
    for (const Case& c : cases) {
        const std::string folder = MakeFolder(std::to_string(c.signal) + (c.existing ? "old" : "new"));
        if (c.existing) std::ofstream(folder + "/p.csv") << "old\n";
        std::vector<std::string> arguments;
        std::istringstream words(c.arguments + " --points " + folder + "/p.csv");
        for (std::string word; words >> word;) arguments.push_back(word);
        int output = -1;
        const pid_t tool = StartStuckBeforeTheEnd(arguments, output);
        ASSERT_GT(tool, 0);
        while (!HoldsFileIn(tool, folder)) sched_yield();
        ASSERT_EQ(kill(tool, c.signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(tool, &status, 0), tool);
        close(output);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.arguments << ": " << status;
        EXPECT_EQ(FilesIn(folder), c.existing ? std::vector<std::string>{"p.csv"} : std::vector<std::string>{})
            << c.signal << " " << c.arguments;
        if (c.existing) {
            EXPECT_EQ(ReadFile(folder + "/p.csv"), "old\n");
        }
    }
}

// Whether the points go nowhere, to a file or to standard output, a run
// has one outcome, decided before any result line: here the times of the
// points leave the double range though the passes do not.
TEST(BatchTool, OneOutcomeWhereverThePointsGo) {
    const std::string folder = MakeFolder("outcome");
    for (const std::string& points : {std::string(), " --points " + folder + "/p.csv", std::string(" --points -")}) {
        for (const char* steps : {"", " --steps 20"}) {
            const Outcome run = RunTool("--duration 1.7976931348623157e308 --density 1 --drag 0" + points + steps);
            EXPECT_EQ(run.exitCode, 1) << points << steps;
            EXPECT_EQ(run.err, "Floating point overflow.\n") << points << steps;
            EXPECT_EQ(run.out, "") << points << steps;
        }
    }
    EXPECT_TRUE(FilesIn(folder).empty());
}

TEST(BatchTool, MaxStepsBoundsTheRefinement) {
    const Outcome bounded = RunTool("--max-steps 40 --tolerance 1e-9");
    EXPECT_EQ(bounded.exitCode, 1);
    EXPECT_EQ(bounded.err, "Tolerance not reached with 40 steps.\n");
    EXPECT_EQ(bounded.out, "");
    const Outcome enough = RunTool("--max-steps 1280");
    EXPECT_EQ(enough.exitCode, 0);
    EXPECT_EQ(enough.out.substr(0, enough.out.find('\n')), "steps 1280");
}

TEST(BatchTool, FailuresPrintTheBoxTextAndExitOne) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"--drag 0,1", "'0,1' is not a valid floating point value.\n"},
        // A long value is quoted in part.
        {"--drag " + std::string(100, '9') + "x",
         "'" + std::string(80, '9') + "\u2026' is not a valid floating point value.\n"},
        {"--v0 1E400", "Floating point overflow.\n"},
        {"--tolerance 0", "Tolerance must be greater than 0.\n"},
        {"--z0 1 --scale-height 0", "Floating point division by zero.\n"},
        {"--scale-height 0", "Invalid floating point operation.\n"},
        // A quoted value cannot send escape sequences to the terminal; other
        // text, letters of any script included, is quoted as it is.
        {"--drag '\x1b[2J\x1b]0;title\x07'", "'\\x1b[2J\\x1b]0;title\\x07' is not a valid floating point value.\n"},
        {"--drag '\xc2\x9b"
         "31m'",
         "'\\xc2\\x9b31m' is not a valid floating point value.\n"},
        {"--drag '\xff'", "'\\xff' is not a valid floating point value.\n"},
        // Nor reorder the line with a bidirectional override or isolate.
        {"--drag '1\u202E2\u20663'", "'1\\xe2\\x80\\xae2\\xe2\\x81\\xa63' is not a valid floating point value.\n"},
        {"--drag 'Привет\\n'", "'Привет\\n' is not a valid floating point value.\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_EQ(run.err, c.message) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

// A usage error is told in two lines, the second where help is.
std::string UsageError(const std::string& message) {
    return "zevlon-run: " + message + "\nTry 'zevlon-run --help' for more information.\n";
}

TEST(BatchTool, UsageErrorsExitTwo) {
    for (const char* arguments : {"--bogus", "--method midpoint", "--steps 0", "--steps x", "--drag", "--passes=1",
                                  "--max-steps 10", "--max-steps 41", "--max-steps 2684354560", "--max-steps 20x"}) {
        const Outcome run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_TRUE(run.err.starts_with("zevlon-run: ")) << arguments;
        EXPECT_TRUE(run.err.ends_with("\nTry 'zevlon-run --help' for more information.\n")) << arguments;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << arguments;
    }
    // --help wins over anything else on the line, but is a file name after --points.
    for (const char* arguments : {"--help", "--help --drag abc", "--bogus -h", "--steps 0 --help"}) {
        const Outcome help = RunTool(arguments);
        EXPECT_EQ(help.exitCode, 0) << arguments;
        EXPECT_NE(help.out.find("--max-steps"), std::string::npos) << arguments;
        EXPECT_EQ(help.err, "") << arguments;
    }
    EXPECT_EQ(RunTool("--points --help --bogus").exitCode, 2);
    const Outcome escaped = RunTool("--method '\x1b[31m'");
    EXPECT_EQ(escaped.err, UsageError("--method takes euler, rk4, dopri5 or taylor, not '\\x1b[31m'"));
}

TEST(BatchTool, VersionIsTheRelease) {
    const Outcome run = RunTool("--method rk4 --version");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with("zevlon-run " ZEVLON_RELEASE "\n")) << run.out;
    EXPECT_NE(run.out.find("\nLicense: MIT <https://opensource.org/licenses/MIT>\n"), std::string::npos) << run.out;
    EXPECT_EQ(RunTool("--version=1").exitCode, 2);
}

// "--" ends the options, "-" is standard input for a scenario as for a
// sheet, and a bad command line is two lines and exit 2.
TEST(BatchTool, CommandLinesAsUnixToolsTakeThem) {
    struct Case {
        std::string input;  // what is piped to the tool, if anything
        std::string arguments;
        int exitCode;
        std::string firstLine;  // of standard output
        std::string err;
    };
    const Case cases[] = {
        {"", "--", 0, "steps 1280", ""},
        {"", "--method rk4 --", 0, "steps 20", ""},
        {"", "-- x", 2, "", UsageError("extra operand 'x'")},
        {"", "-- --help", 2, "", UsageError("extra operand '--help'")},
        {"", "--help -- x", 0, "usage: zevlon-run [options]", ""},
        {"method = rk4\n", "--scenario -", 0, "steps 20", ""},
        {"method = rk4\n", "--scenario - --method euler", 0, "steps 1280", ""},
        {"drag = x\n", "--scenario -", 1, "", "standard input:1: 'x' is not a valid floating point value.\n"},
        {"", "--scenario - --variants -", 2, "",
         UsageError("only one of --scenario and --variants can read "
                    "standard input")},
        {"", "--bogus", 2, "", UsageError("unknown option '--bogus'")},
        {"", "--steps x", 2, "", UsageError("--steps takes a whole number from 1 to 2147483647, not 'x'")},
        {"", "--drag x", 1, "", "'x' is not a valid floating point value.\n"},
        {"", "--method RK4", 2, "", UsageError("--method takes euler, rk4, dopri5 or taylor, not 'RK4'")},
        {"", "--method dopri5 --events", 2, "", UsageError("--events does not go with an adaptive --method")},
        {"", "--points-only", 2, "", UsageError("--points-only goes with --points -")},
        {"", "--points p.csv --points-only", 2, "", UsageError("--points-only goes with --points -")},
        {"", "--json --variants -", 2, "", UsageError("--json does not go with --variants")},
        {"", "--level 1", 2, "", UsageError("--level goes with --events")},
        {"", "--events --level x", 1, "", "'x' is not a valid floating point value.\n"},
        {"", "--events --variants -", 2, "", UsageError("--events does not go with --variants")},
        {"", "--help", 0, "usage: zevlon-run [options]", ""},
        {"", "--version", 0, "zevlon-run " ZEVLON_RELEASE, ""},
    };
    for (const Case& c : cases) {
        const std::string prefix = c.input.empty() ? "" : "printf '" + c.input + "' | ";
        const Outcome run = RunToolWith(prefix, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.firstLine) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
    }
}

// The defaults' turning points, one line an event after the result: the
// first apex at t = 1.418 (the reference's is 1.4182091798055132).
TEST(BatchTool, EventsOfTheDefaultsFollowTheResult) {
    const Outcome run = RunTool("--events");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.substr(run.out.find("event")),
              "event apex 1.4183150233061628 1.0740463972790724 1.734723475976807e-18 1280\n"
              "event lowest 2.8449248901646587 0.04226656562706825 0 1280\n"
              "event apex 4.262924615683075 1.0260333689976622 0 1280\n"
              "event lowest 5.68854515161996 0.08124071796836471 0 1280\n"
              "event apex 7.106308767429887 0.9823766983715809 0 1280\n"
              "event lowest 8.531072172282425 0.11716561398471566 0 1280\n"
              "event apex 9.94866365649077 0.9426561010943801 0 1280\n");
}

// With --study each event's passes and the reference's line follow the
// pass table; --json lists the events and, with --study, their passes.
TEST(BatchTool, EventsInTheStudyAndTheJson) {
    const Outcome study = RunTool("--events --level 1 --study --method rk4 --tolerance 1e-3");
    EXPECT_EQ(study.exitCode, 0);
    EXPECT_NE(study.out.find("event up 1.19"), std::string::npos);
    EXPECT_NE(study.out.find("\nСобытие\tПроход\tN\tt\tz\tv\t"), std::string::npos);
    EXPECT_NE(study.out.find("\nвершина 1\tэталон\t\t1.4182091798055132\t1.0586250467287903\t"), std::string::npos);
    EXPECT_NE(study.out.find("\nz = 1 вверх 1\t0\t10\t"), std::string::npos);
    const Outcome json = RunTool("--json --events --level 1 --study --method rk4");
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_NE(json.out.find("\"events\": [{\"kind\": \"up\", \"level\": 1, \"t\": "), std::string::npos);
    EXPECT_NE(
        json.out.find("\"event_study\": [{\"kind\": \"up\", \"level\": 1, \"ordinal\": 1, \"passes\": [{\"pass\": 0, "),
        std::string::npos);
    EXPECT_NE(json.out.find("\"reference_t\": 1.4182091798055132"), std::string::npos);
}

// One JSON document in place of the lines, numbers as the lines write them
// (the step too as shortest text); a failure is the message as a document
// on standard output and as ever on standard error, with the same status.
TEST(BatchTool, JsonInPlaceOfTheLines) {
    const Outcome success = RunTool("--json");
    EXPECT_EQ(success.exitCode, 0);
    EXPECT_EQ(success.out,
              "{\"steps\": 1280, \"step\": 0.0078125, \"end_z\": 0.9406062733120893, "
              "\"end_v\": -0.09466792564896019}\n");
    EXPECT_TRUE(RunTool("--json --steps 3").out.starts_with("{\"steps\": 3, \"step\": 3.3333333333333335, "));

    const Outcome passes = RunTool("--json --drag 2.5 --passes");
    EXPECT_NE(passes.out.find("\"passes\": [{\"steps\": 10, \"end_z\": null, \"err\": null, "
                              "\"error\": \"Floating point overflow.\"}, {\"steps\": 20, "
                              "\"end_z\": 0.8133386451230413, \"err\": null, \"error\": null}, "),
              std::string::npos)
        << passes.out;

    struct Failure {
        std::string arguments;
        std::string document;
        std::string err;
    };
    const Failure failures[] = {
        {"--tolerance 0", "{\"error\": \"Tolerance must be greater than 0.\"}\n",
         "Tolerance must be greater than 0.\n"},
        // Told before the value that did not read: --json is known first.
        {"--drag abc", "{\"error\": \"'abc' is not a valid floating point value.\"}\n",
         "'abc' is not a valid floating point value.\n"},
        // Control characters escaped, a byte that is not UTF-8 replaced.
        {"--drag '\"\x1b[2J\xff'", "{\"error\": \"'\\\"\\u001b[2J\\ufffd' is not a valid floating point value.\"}\n",
         "'\"\\x1b[2J\\xff' is not a valid floating point value.\n"},
    };
    for (const Failure& f : failures) {
        const Outcome run = RunTool(f.arguments + " --json");
        EXPECT_EQ(run.exitCode, 1) << f.arguments;
        EXPECT_EQ(run.out, f.document) << f.arguments;
        EXPECT_EQ(run.err, f.err) << f.arguments;
    }
    // The study: the reference beside the result and a row a pass, the
    // accepted one marked.
    const Outcome study = RunTool("--json --method rk4 --study --passes --reference");
    EXPECT_EQ(study.exitCode, 0);
    EXPECT_TRUE(
        study.out.starts_with("{\"steps\": 20, \"step\": 0.5, \"end_z\": 0.8004063309566287, "
                              "\"end_v\": 0.0384884889381506, \"passes\": [{"))
        << study.out;
    EXPECT_NE(study.out.find("\"reference_z\": 0.866007804021754, \"reference_v\": -0.0802521923264399, "
                             "\"study\": [{\"pass\": 0, \"steps\": 10, \"step\": 1, "),
              std::string::npos)
        << study.out;
    EXPECT_TRUE(study.out.ends_with("\"accepted\": true, \"error\": null}]}\n")) << study.out;
    EXPECT_EQ(std::count(study.out.begin(), study.out.end(), '\n'), 1);
}

// With --points - --points-only standard output holds the CSV alone and the
// result goes to standard error, as lines or as the JSON document.
TEST(BatchTool, PointsOnlyKeepStandardOutputForTheCsv) {
    const Outcome lines = RunTool("--steps 3 --duration 10 --points - --points-only");
    EXPECT_EQ(lines.exitCode, 0);
    EXPECT_EQ(lines.out, kThreeStepsCsv);
    EXPECT_EQ(lines.err, "steps 3\nstep 3.33333333333333\nend_z 87.20000000000002\nend_v -21.799996628863592\n");
    const Outcome json = RunTool("--points - --points-only --json --passes");
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_TRUE(json.out.starts_with("t,z,v\n0.0078125,")) << json.out.substr(0, 100);
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1281);
    EXPECT_TRUE(json.err.starts_with("{\"steps\": 1280, ")) << json.err;
    EXPECT_EQ(std::count(json.err.begin(), json.err.end(), '\n'), 1);
    // A failure leaves standard output empty and standard error one document.
    const Outcome failure = RunTool("--points - --points-only --json --tolerance 0");
    EXPECT_EQ(failure.exitCode, 1);
    EXPECT_EQ(failure.out, "");
    EXPECT_EQ(failure.err, "{\"error\": \"Tolerance must be greater than 0.\"}\n");
}

// A refinement whose passes are long enough to go to threads of their own.
const char kPooledRun[] = "--tolerance 1e-4";

std::string ThreadShim(const std::string& refuse, const std::string& log) {
    return "LD_PRELOAD='" ZEVLON_THREAD_SHIM_PRELOAD "' ZEVLON_REFUSE_THREADS=" + refuse +
           " ZEVLON_REFUSED_THREADS_LOG=" + log + " ";
}

bool HasSeveralCores() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
}

// Without the threads it asks for, the refinement goes on with those it
// has, down to none but the calling thread, to the same outcome.
TEST(BatchToolThreads, RefinesWithTheThreadsItCanHave) {
    const Outcome expected = RunTool(std::string(kPooledRun) + " --passes");
    ASSERT_EQ(expected.exitCode, 0);
    // None at all, then one (the pool may want more than one when the
    // forecast moves).
    for (const char* allowed : {"0", "1"}) {
        const std::string log = testing::TempDir() + "zevlon_refused_" + allowed;
        std::remove(log.c_str());
        const Outcome run = RunToolWith(ThreadShim(allowed, log), std::string(kPooledRun) + " --passes");
        EXPECT_EQ(run.exitCode, 0) << allowed << " threads allowed: " << run.err;
        EXPECT_EQ(run.out, expected.out) << allowed;
        EXPECT_EQ(run.err, "") << allowed;
        if (HasSeveralCores() && std::string(allowed) == "0") {
            EXPECT_NE(ReadFile(log), "") << "no thread was refused";
        }
    }
}

TEST(BatchToolThreads, RunsInLittleMemory) {
    if (ZEVLON_SANITIZED) GTEST_SKIP() << "the sanitizers' shadow memory does not fit in a small address space";
    const std::string points = testing::TempDir() + "zevlon_little_memory.csv";
    // A refinement on pooled threads, and a pass whose points are formatted
    // on threads of their own.
    for (const std::string& args : {std::string(kPooledRun), "--steps 400000 --points " + points}) {
        std::remove(points.c_str());
        const Outcome expected = RunTool(args);
        const std::string expectedPoints = ReadFile(points);
        std::remove(points.c_str());
        const Outcome run = RunToolWith("ulimit -v 20000; ", args);
        // Either the result, or (when not even that fits) one line, exit 1
        // and no file.
        if (run.exitCode == 0) {
            EXPECT_EQ(run.out, expected.out) << args;
            EXPECT_EQ(ReadFile(points), expectedPoints) << args;
        } else {
            EXPECT_EQ(run.exitCode, 1) << args;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
            EXPECT_FALSE(std::ifstream(points).good()) << args;
        }
    }
    std::remove(points.c_str());
}

// The cells of each line of the --study table, and the lines after it.
struct StudyTable {
    std::vector<std::vector<std::string>> rows;  // header first
    std::vector<std::string> after;              // the lines that are no table row
};

StudyTable ParseStudy(const std::string& out) {
    StudyTable table;
    std::istringstream lines(out.substr(out.find("Проход\t")));
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        if (line.back() == '\t') cells.emplace_back();
        if (cells.size() == 12)
            table.rows.push_back(cells);
        else
            table.after.push_back(line);
    }
    return table;
}

const std::string kDefaultResult = "steps 1280\nstep 0.0078125\nend_z 0.9406062733120893\nend_v -0.09466792564896019\n";

// The reference's end follows the result lines, which stay as they are;
// without a thread of its own it is computed on the calling one.
TEST(BatchToolStudy, ReferenceFollowsTheResultLines) {
    const std::string expected = kDefaultResult + "reference_z 0.866007804021754\nreference_v -0.0802521923264399\n";
    const Outcome run = RunTool("--reference");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    const std::string log = testing::TempDir() + "zevlon_refused_reference";
    const Outcome alone = RunToolWith(ThreadShim("0", log), "--reference");
    EXPECT_EQ(alone.out, expected);
}

// Each pass's true error against the reference, the estimate's effectivity
// and the order the true errors show. For Runge-Kutta the estimate is 3.6
// times too small at 20 steps, too large at 40 and 80, of the wrong sign at
// 160, and honest within 10 % only from 1280.
TEST(BatchToolStudy, StudyTableShowsTheTrueErrors) {
    struct Case {
        const char* arguments;
        std::vector<std::pair<int, double>> effectivity;  // steps, about
        std::vector<std::string> after;
    };
    const std::string reference = "Эталон z(T)\t0.866007804021754";
    const Case cases[] = {
        {"--study", {{320, 2.32}, {640, 1.52}, {1280, 1.23}}, {reference}},
        // An estimate honest within 10 % still misses 1E-9 by a hair.
        {"--study --method rk4 --tolerance 1e-9",
         {{20, 0.28}, {40, 2.35}, {80, 5.77}, {160, -0.93}, {320, 0.50}, {1280, 0.91}},
         {reference, "warning: accepted N = 1280 with true error 1.0014444828954083e-09 above the tolerance 1e-09"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = RunTool(c.arguments);
        ASSERT_EQ(run.exitCode, 0);
        const StudyTable table = ParseStudy(run.out);
        ASSERT_GE(table.rows.size(), 3u);
        EXPECT_EQ(table.rows[0][8], "Истинная погрешность");
        EXPECT_EQ(table.rows[0][11], "Итог");
        EXPECT_EQ(table.after, c.after);
        EXPECT_EQ(table.rows.back()[11], "принят");
        const double reference = 0.866007804021754;
        for (std::size_t i = 1; i < table.rows.size(); ++i) {
            const std::vector<std::string>& row = table.rows[i];
            const double error = reference - std::stod(row[3]);
            EXPECT_EQ(std::stod(row[8]), error);
            if (i == 1) {
                EXPECT_EQ(row[9], "");  // the opening pass has no estimate
                EXPECT_EQ(row[10], "");
                continue;
            }
            EXPECT_EQ(std::stod(row[9]), std::stod(row[4]) / error);
            EXPECT_EQ(std::stod(row[10]), std::log2(std::fabs(std::stod(table.rows[i - 1][8])) / std::fabs(error)));
            for (const auto& [steps, effectivity] : c.effectivity) {
                if (row[1] == std::to_string(steps)) {
                    EXPECT_NEAR(std::stod(row[9]), effectivity, 0.01) << steps;
                }
            }
        }
    }
    // Euler's accepted pass errs by nearly the whole tolerance.
    const StudyTable euler = ParseStudy(RunTool("--study").out);
    EXPECT_NEAR(std::stod(euler.rows.back()[8]), -0.0746, 1e-4);
}

// Over T = 100 Runge-Kutta's passes of 80 and 160 steps end close together
// by chance, ten times further from the reference than the tolerance: N =
// 160 is still accepted, and the table's last line says it was fooled.
TEST(BatchToolStudy, FooledEstimateEndsTheTableWithAWarning) {
    const Outcome run = RunTool("--method rk4 --duration 100 --tolerance 1E-4 --study");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "steps 160");
    const StudyTable table = ParseStudy(run.out);
    EXPECT_EQ(table.rows.back()[11], "принят");
    EXPECT_EQ(table.after,
              (std::vector<std::string>{
                  "Эталон z(T)\t0.5241657001837047",
                  "warning: accepted N = 160 with true error 0.0005675715249591207 above the tolerance 1e-04"}));
    EXPECT_EQ(run.err, "");
}

// A run that fails prints the table up to its failure; a run whose
// reference is unavailable keeps its results and its exit status.
TEST(BatchToolStudy, FailingAndUnavailableRuns) {
    const Outcome failing = RunTool("--z0 1 --scale-height 0 --reference --study");
    EXPECT_EQ(failing.exitCode, 1);
    EXPECT_EQ(failing.err, "Floating point division by zero.\n");
    EXPECT_EQ(failing.out,
              "Проход\tN\tШаг\tz(T)\tОценка погрешности\t|оценка| / точность\tПорядок\tЭкстраполяция\t"
              "Истинная погрешность\tОценка / погрешность\tИстинный порядок\tИтог\n"
              "0\t10\t1\tFloating point division by zero.\t\t\t\t\t\t\t\t\n"
              "Floating point division by zero.\n"
              "эталон недоступен: модель не определена при h = 0\n");

    const char* const kViolent = "--method rk4 --steps 100000 --scale-height 1e-5";
    const Outcome plain = RunTool(kViolent);
    const Outcome unavailable = RunTool(std::string(kViolent) + " --reference --study");
    EXPECT_EQ(unavailable.exitCode, 0);
    EXPECT_EQ(unavailable.err, "reference unavailable: it needs more than 20000 series steps\n");
    EXPECT_EQ(unavailable.out.substr(0, plain.out.size()), plain.out);
    const StudyTable table = ParseStudy(unavailable.out);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[1][8], "");
    EXPECT_EQ(table.rows[1][11], "");  // a fixed pass is not an accepted one
    EXPECT_EQ(table.after, std::vector<std::string>{"эталон недоступен: нужно больше 20000 шагов ряда"});
}

}  // namespace

namespace {

// "key value" lines into their values.
std::vector<std::pair<std::string, std::string>> KeyValues(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        lines.emplace_back(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    }
    return lines;
}

// Dormand–Prince 5(4) at 1e-10 ends within 1e-9 of the reference on the
// defaults, the Taylor method at 1e-12 within 1e-11; the lines come in
// their order, numbers as shortest texts.
TEST(BatchToolAdaptive, AdaptiveMethodsMeetTheReference) {
    const Outcome taylor = RunTool("--method taylor --rtol 1e-12 --atol 1e-12 --reference");
    ASSERT_EQ(taylor.exitCode, 0) << taylor.err;
    const auto taylorLines = KeyValues(taylor.out);
    ASSERT_EQ(taylorLines.size(), 7u) << taylor.out;
    EXPECT_EQ(taylorLines[1].second, "0");
    EXPECT_NEAR(std::stod(taylorLines[3].second), std::stod(taylorLines[5].second), 1e-11);

    const Outcome run = RunTool("--method dopri5 --rtol 1e-10 --atol 1e-10 --reference");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto lines = KeyValues(run.out);
    const std::vector<std::string> keys = {"steps", "rejected",    "evaluations", "end_z",
                                           "end_v", "reference_z", "reference_v"};
    ASSERT_EQ(lines.size(), keys.size()) << run.out;
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(lines[i].first, keys[i]);
    EXPECT_EQ(lines[5].second, "0.866007804021754");
    EXPECT_NEAR(std::stod(lines[3].second), std::stod(lines[5].second), 1e-9);
    EXPECT_EQ(std::stol(lines[2].second), 6 * (std::stol(lines[0].second) + std::stol(lines[1].second)) + 2);
}

// The points are the accepted steps, the last one the end itself; the study
// adds looser tolerances above the run's own row, each with its true error.
TEST(BatchToolAdaptive, PointsAndStudyOfTheAcceptedSteps) {
    const Outcome run = RunTool("--method dopri5 --rtol 1e-7 --atol 1e-8 --points - --points-only");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto result = KeyValues(run.err);
    ASSERT_EQ(result.size(), 5u) << run.err;
    std::istringstream csv(run.out);
    std::string line;
    std::string last;
    long rows = -1;  // the header
    while (std::getline(csv, line)) {
        last = line;
        ++rows;
    }
    EXPECT_EQ(rows, std::stol(result[0].second));
    EXPECT_EQ(last, "10," + result[3].second + "," + result[4].second);

    const Outcome study = RunTool("--method dopri5 --rtol 1e-7 --atol 1e-8 --study");
    ASSERT_EQ(study.exitCode, 0) << study.err;
    std::istringstream text(study.out);
    std::vector<std::string> tableLines;
    while (std::getline(text, line)) tableLines.push_back(line);
    ASSERT_EQ(tableLines.size(), 5u + 1 + 5 + 1) << study.out;  // result, header, rows, reference
    EXPECT_EQ(tableLines[5].substr(0, 10), "rtol\tatol\t");
    EXPECT_EQ(tableLines[6].substr(0, 11), "0.001\t1e-04");
    EXPECT_EQ(tableLines.back(), "Эталон z(T)\t0.866007804021754");
    const std::string own = tableLines[10];
    EXPECT_EQ(own.substr(0, 11), "1e-07\t1e-08");
    const double trueError = std::stod(own.substr(own.rfind('\t') + 1));
    EXPECT_DOUBLE_EQ(trueError, 0.866007804021754 - std::stod(KeyValues(study.out)[3].second));

    const Outcome json = RunTool("--method dopri5 --rtol 1e-7 --atol 1e-8 --study --json");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out.find("{\"steps\": " + result[0].second + ", \"rejected\": "), 0u);
    EXPECT_NE(json.out.find("\"end_z\": " + result[3].second + ", "), std::string::npos);
    EXPECT_NE(json.out.find("\"reference_z\": 0.866007804021754, "), std::string::npos);
    EXPECT_NE(json.out.find("\"study\": [{\"rtol\": 0.001, \"atol\": 1e-04, "), std::string::npos);
}

TEST(BatchToolAdaptive, OptionsThatDoNotGoWithIt) {
    struct Case {
        std::string arguments;
        int exitCode;
        std::string err;
    };
    const auto usage = [](const std::string& message) {
        return "zevlon-run: " + message + "\nTry 'zevlon-run --help' for more information.\n";
    };
    const Case cases[] = {
        {"--rtol 1e-8", 2, usage("--rtol and --atol go with an adaptive --method (dopri5, taylor)")},
        {"--method dopri5 --method rk4 --atol 1e-8", 2,
         usage("--rtol and --atol go with an adaptive --method (dopri5, taylor)")},
        {"--method dopri5 --steps 10", 2, usage("--steps does not go with an adaptive --method")},
        {"--method dopri5 --max-steps 20", 2, usage("--max-steps does not go with an adaptive --method")},
        {"--method dopri5 --passes", 2, usage("--passes does not go with an adaptive --method")},
        {"--method dopri5 --atol 0", 1, "Tolerance must be greater than 0.\n"},
        {"--method dopri5 --rtol -1", 1, "Tolerance must be greater than 0.\n"},
        {"--method dopri5 --rtol x", 1, "'x' is not a valid floating point value.\n"},
        {"--method dopri5 --scale-height 0", 1, "Invalid floating point operation.\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
    }
}

}  // namespace
