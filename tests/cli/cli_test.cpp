// Runs the batch tool as a script would and reads what it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>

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

// Arguments are fixed strings of these tests, never user input.
Outcome RunTool(const std::string& arguments) {
    const std::string base = testing::TempDir() + "zevlon_run_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string command = std::string(ZEVLON_RUN_PATH) + " " + arguments + " >" + base + ".out 2>" + base + ".err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(base + ".out"), ReadFile(base + ".err")};
}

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

}  // namespace
