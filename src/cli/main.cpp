// zevlon-run: one simulation without the window, for scripts and checks.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/csv_sink.h"
#include "cli/options.h"
#include "platform/number_text.h"
#include "cli/terminal_progress.h"
#include "simulation/concurrent_refinement.h"
#include "simulation/pass.h"
#include "simulation/run.h"
#include "zevlon_version.h"

namespace zevlon::cli {
namespace {

// Prints "pass N end_z err" as each pass ends, when asked to, and keeps the
// terminal's progress line.
class RunReporter : public RunObserver {
public:
    explicit RunReporter(bool printPasses) : printPasses_(printPasses) {}
    void OnProgress(const RunProgress& progress) override { progress_.Update(progress); }
    void OnPassFinished(const PassReport& report) override {
        if (!printPasses_) return;
        progress_.Clear();
        const std::string error = report.Error ? ShortestText(*report.Error) : "-";
        std::printf("pass %d %s %s\n", report.StepCount, ShortestText(report.End.Z).c_str(), error.c_str());
        std::fflush(stdout);
    }
    void Finish() { progress_.Clear(); }

private:
    bool printPasses_;
    TerminalProgress progress_;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void WritePoints(const Options& options, std::int32_t stepCount) {
    std::unique_ptr<std::FILE, FileCloser> file;
    std::FILE* out = stdout;
    if (*options.PointsPath != "-") {
        file.reset(std::fopen(options.PointsPath->c_str(), "wb"));
        if (!file) throw Error("Cannot create file '" + *options.PointsPath + "'");
        out = file.get();
    }
    CsvSink sink(out);
    ReplayRun(options.Params, options.Settings, stepCount, sink);
    sink.Finish();
}

int Run(const Options& options) {
    RunReporter reporter(options.ReportPasses);
    RefinementResult result;
    if (options.FixedSteps) {
        const PassResult pass = RunPass(options.Params, options.Settings, *options.FixedSteps, {0, &reporter, nullptr});
        reporter.OnPassFinished({0, pass.StepCount, pass.End, std::nullopt});
        result = {pass.StepCount, pass.Step, pass.End};
    } else {
        result = RefineConcurrently(options.Params, options.Settings, &reporter).Accepted;
    }
    reporter.Finish();
    std::printf("steps %d\nstep %s\nend_z %s\nend_v %s\n", result.StepCount,
                FloatToText(result.Step, '.').c_str(), ShortestText(result.End.Z).c_str(),
                ShortestText(result.End.V).c_str());
    std::fflush(stdout);
    if (options.PointsPath) WritePoints(options, result.StepCount);
    return 0;
}

}  // namespace
}  // namespace zevlon::cli

int main(int argc, char** argv) {
    using namespace zevlon;
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const cli::Options options = cli::ParseOptions(args);
        if (options.Help) {
            std::fputs(cli::UsageText(), stdout);
            return 0;
        }
        if (options.Version) {
            std::printf("zevlon-run %s\n", kVersion);
            return 0;
        }
        return cli::Run(options);
    } catch (const cli::UsageError& error) {
        std::fprintf(stderr, "zevlon-run: %s\n%s", error.what(), cli::UsageText());
        return 2;
    } catch (const Error& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", MessageWithPeriod(error.what()).c_str());
        return 1;
    }
}
