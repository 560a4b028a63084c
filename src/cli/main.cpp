// zevlon-run: one simulation without the window, for scripts and checks.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/checked_output.h"
#include "cli/options.h"
#include "cli/points_destination.h"
#include "cli/study_output.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_text.h"
#include "cli/variants_command.h"
#include "numeric/number_text.h"
#include "simulation/pass.h"
#include "simulation/point_route.h"
#include "simulation/run.h"
#include "zevlon_version.h"

namespace zevlon::cli {
namespace {

// Prints "pass N end_z err" as each pass ends, when asked to, and keeps the
// terminal's progress line.
class RunReporter : public RunObserver {
public:
    RunReporter(bool printPasses, StudyOutput* study) : printPasses_(printPasses), study_(study) {}
    void OnProgress(const RunProgress& progress) override { progress_.Update(progress); }
    void OnPassFinished(const PassReport& report) override {
        if (study_) study_->Record(report);
        if (!printPasses_) return;
        progress_.Clear();
        const std::string error = report.Error ? ShortestText(*report.Error) : "-";
        // A faulted opening pass shows its message in place of its numbers.
        const std::string result = report.Failure ? EscapeControls(MessageWithPeriod(*report.Failure))
                                                  : ShortestText(report.End.Z) + " " + error;
        WriteText(stdout, "pass " + std::to_string(report.StepCount) + " " + result + "\n", kStandardOutput);
        FlushText(stdout, kStandardOutput);
    }
    void Finish() { progress_.Clear(); }

private:
    bool printPasses_;
    StudyOutput* study_;
    TerminalProgress progress_;
};

PointCsvColumns ColumnsOf(const Options& options) {
    return options.Energy ? PointCsvColumns{.EnergyOf = options.Params} : PointCsvColumns{};
}

// The points go by the route of points (simulation/point_route.h): to a file
// that replaces its target they are recorded while the passes run; anywhere
// else a fixed pass records into a FIFO or a device, and the rest is
// replayed after the result lines.
RefinementResult RunOnTheRoute(const Options& options, PointRoute& route, RunReporter& reporter) {
    if (options.FixedSteps) {
        const PassResult pass = route.RunFixed(options.Params, options.Settings, *options.FixedSteps, &reporter);
        reporter.OnPassFinished({.Pass = 0, .StepCount = pass.StepCount, .End = pass.End});
        return {pass.StepCount, pass.Step, pass.End};
    }
    // Only the passes the forecast expects to be accepted record: each
    // costs a file.
    return route.Refine(options.Params, options.Settings, &reporter,
                        {.MaxStepCount = options.MaxStepCount, .AlwaysRecordUpTo = 0});
}

// A run that fails prints the study's table up to its failure before the
// failure reaches the user.
RefinementResult RunStudied(const Options& options, PointRoute& route, RunReporter& reporter,
                            std::optional<StudyOutput>& study) {
    try {
        return RunOnTheRoute(options, route, reporter);
    } catch (const Error& failure) {
        reporter.Finish();
        if (study) study->WriteAfterFailure(MessageWithPeriod(failure.what()));
        throw;
    }
}

int Run(const Options& options) {
    // Opened first, so that a path that cannot be written fails before the run.
    std::optional<PointsDestination> points;
    if (options.PointsPath) points.emplace(*options.PointsPath, ColumnsOf(options));
    PointRoute route(points ? &*points : nullptr);
    std::optional<StudyOutput> study;
    if (options.Reference || options.Study) study.emplace(options);
    RunReporter reporter(options.ReportPasses, study ? &*study : nullptr);
    const RefinementResult result = RunStudied(options, route, reporter, study);
    reporter.Finish();
    WriteText(stdout,
              "steps " + std::to_string(result.StepCount) + "\nstep " + FloatToText(result.Step, '.') + "\nend_z " +
                  ShortestText(result.End.Z) + "\nend_v " + ShortestText(result.End.V) + "\n",
              kStandardOutput);
    FlushText(stdout, kStandardOutput);
    if (study) study->WriteAfterResult(options.FixedSteps ? std::nullopt : std::optional(result.StepCount));
    if (points) PointsDestination::Commit(route.TakePoints());
    CloseStandardOutput();
    return 0;
}

}  // namespace
}  // namespace zevlon::cli

int main(int argc, char** argv) {
    using namespace zevlon;
    // A file-size limit (ulimit -f) is then a write that fails with "File
    // too large", reported as any failed write, not a kill.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const cli::Options options = cli::ParseOptions(args);
        if (options.Help) {
            cli::WriteText(stdout, cli::UsageText(), cli::kStandardOutput);
            cli::CloseStandardOutput();
            return 0;
        }
        if (options.Version) {
            cli::WriteText(stdout, std::string("zevlon-run ") + kVersion + "\n", cli::kStandardOutput);
            cli::CloseStandardOutput();
            return 0;
        }
        if (options.VariantsPath) {
            const int status = cli::RunVariants(options);
            cli::CloseStandardOutput();
            return status;
        }
        return cli::Run(options);
    } catch (const cli::UsageError& error) {
        std::fprintf(stderr, "zevlon-run: %s\n%s", cli::EscapeControls(error.what()).c_str(), cli::UsageText());
        return 2;
    } catch (const Error& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", cli::EscapeControls(MessageWithPeriod(error.what())).c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fprintf(stderr, "zevlon-run: not enough memory\n");
        return 1;
    } catch (const std::exception& error) {
        // Not even the calling thread could go on.
        std::fflush(stdout);
        std::fprintf(stderr, "zevlon-run: %s\n", error.what());
        return 1;
    }
}
