// Runs the batch tool as a script would and reads what it prints.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Arguments are fixed strings of these tests, never user input; `prefix`
// goes before the command (assignments to the environment, a ulimit).
Outcome RunToolWith(const std::string& prefix, const std::string& arguments) {
    const std::string base = testing::TempDir() + "zevlon_run_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string command =
        prefix + std::string(ZEVLON_RUN_PATH) + " " + arguments + " >" + base + ".out 2>" + base + ".err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(base + ".out"), ReadFile(base + ".err")};
}

Outcome RunTool(const std::string& arguments) { return RunToolWith("", arguments); }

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

TEST(BatchTool, FixedStepsWritePointsAsCsv) {
    const std::string csv = testing::TempDir() + "zevlon_points.csv";
    const Outcome run = RunTool("--steps 3 --duration=10 --points " + csv);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("steps 3\nstep 3.33333333333333\nend_z 87.20000000000002\n"), std::string::npos);
    EXPECT_EQ(ReadFile(csv),
              "t,z,v\n3.3333333333333335,0,9.810000000000002\n6.666666666666667,32.70000000000001,16.35\n"
              "10,87.20000000000002,-21.799996628863592\n");
}

TEST(BatchTool, FailuresPrintTheBoxTextAndExitOne) {
    struct Case { const char* arguments; const char* message; };
    const Case cases[] = {
        {"--drag 0,1", "'0,1' is not a valid floating point value.\n"},
        {"--v0 1E400", "Floating point overflow.\n"},
        {"--tolerance 0", "Tolerance must be greater than 0.\n"},
        {"--z0 1 --scale-height 0", "Floating point division by zero.\n"},
        {"--scale-height 0", "Invalid floating point operation.\n"},
    };
    for (const Case& c : cases) {
        const Outcome run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments;
        EXPECT_EQ(run.err, c.message) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

TEST(BatchTool, UsageErrorsExitTwo) {
    for (const char* arguments : {"--bogus", "--method midpoint", "--steps 0", "--steps x", "--drag", "--passes=1"}) {
        const Outcome run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_NE(run.err.find("usage: zevlon-run"), std::string::npos) << arguments;
    }
    const Outcome help = RunTool("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--scale-height"), std::string::npos);
}

TEST(BatchTool, VersionIsTheRelease) {
    const Outcome run = RunTool("--method rk4 --version");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "zevlon-run " ZEVLON_RELEASE "\n");
    EXPECT_EQ(RunTool("--version=1").exitCode, 2);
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

TEST(BatchToolThreads, RefinesInLittleMemory) {
    if (ZEVLON_SANITIZED) GTEST_SKIP() << "the sanitizers' shadow memory does not fit in a small address space";
    const Outcome expected = RunTool(kPooledRun);
    const Outcome run = RunToolWith("ulimit -v 20000; ", kPooledRun);
    // Either the result, or (when not even one pass fits) one line and exit 1.
    if (run.exitCode == 0) {
        EXPECT_EQ(run.out, expected.out);
    } else {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

}  // namespace
