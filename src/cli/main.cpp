// zevlon-run: one simulation without the window, for scripts and checks.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/checked_output.h"
#include "cli/csv_sink.h"
#include "cli/options.h"
#include "cli/parallel_csv_sink.h"
#include "cli/points_file.h"
#include "cli/recorded_points_file.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_text.h"
#include "numeric/number_text.h"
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
        // A faulted opening pass shows its message in place of its numbers.
        const std::string result = report.Failure ? EscapeControls(MessageWithPeriod(*report.Failure))
                                                  : ShortestText(report.End.Z) + " " + error;
        WriteText(stdout, "pass " + std::to_string(report.StepCount) + " " + result + "\n", kStandardOutput);
        FlushText(stdout, kStandardOutput);
    }
    void Finish() { progress_.Clear(); }

private:
    bool printPasses_;
    TerminalProgress progress_;
};

PointCsvColumns ColumnsOf(const Options& options) {
    return options.Energy ? PointCsvColumns{.EnergyOf = options.Params} : PointCsvColumns{};
}

void WritePoints(PointsFile& file, const Options& options, std::int32_t stepCount) {
    CsvSink sink(file.Stream(), file.Destination(), ColumnsOf(options));
    ReplayRun(options.Params, options.Settings, stepCount, sink);
    sink.Finish();
    file.Commit();
}

// The CSV of a fixed pass to a file is written while the pass runs, on
// threads of its own. Standard output gets it after the result lines, as
// before, so it is made by a replay there. The energy column is written by
// the replay too.
std::unique_ptr<ParallelCsvSink> RecorderFor(const std::optional<PointsFile>& points, const Options& options) {
    if (!points || !options.FixedSteps || points->Stream() == stdout || options.Energy) return nullptr;
    return std::make_unique<ParallelCsvSink>(points->Stream(), points->Destination(), FormattersBesideThePass());
}

// A refinement whose passes write the points to a regular file while they
// run: the accepted pass's file then needs no replay. Standard output, a
// FIFO or a device gets the points only after the result lines, so from a
// replay (`recording` stays null), and so does the energy column.
RefinementResult Refine(const Options& options, const std::optional<PointsFile>& points, RunObserver& reporter,
                        std::unique_ptr<RecordedPointsFile>& recording) {
    ConcurrencyOptions concurrency;
    concurrency.MaxStepCount = options.MaxStepCount;
    if (!points || !points->ReplacesTarget() || options.Energy) {
        return RefineConcurrently(options.Params, options.Settings, &reporter, concurrency).Accepted;
    }
    SinkFactoryOf<RecordedPointsFile> files([&options](int, std::int32_t stepCount) {
        return std::make_unique<RecordedPointsFile>(*options.PointsPath, stepCount);
    });
    concurrency.Sinks = &files;
    // Only the passes the forecast expects to be accepted: each costs a file.
    concurrency.AlwaysRecordUpTo = 0;
    ConcurrentRefinementResult refined = RefineConcurrently(options.Params, options.Settings, &reporter, concurrency);
    recording = files.Adopt(refined);
    return refined.Accepted;
}

int Run(const Options& options) {
    // Opened first, so that a path that cannot be written fails before the run.
    std::optional<PointsFile> points;
    if (options.PointsPath) points.emplace(*options.PointsPath);
    std::unique_ptr<ParallelCsvSink> recorder = RecorderFor(points, options);
    std::unique_ptr<RecordedPointsFile> recording;
    RunReporter reporter(options.ReportPasses);
    RefinementResult result;
    if (options.FixedSteps) {
        const PassResult pass =
            RunPass(options.Params, options.Settings, *options.FixedSteps, {0, &reporter, recorder.get()});
        reporter.OnPassFinished({0, pass.StepCount, pass.End, std::nullopt, std::nullopt});
        result = {pass.StepCount, pass.Step, pass.End};
    } else {
        result = Refine(options, points, reporter, recording);
    }
    reporter.Finish();
    WriteText(stdout,
              "steps " + std::to_string(result.StepCount) + "\nstep " + FloatToText(result.Step, '.') + "\nend_z " +
                  ShortestText(result.End.Z) + "\nend_v " + ShortestText(result.End.V) + "\n",
              kStandardOutput);
    FlushText(stdout, kStandardOutput);
    if (recorder) {
        points->Commit();
    } else if (recording && !recording->Failed()) {
        recording->Commit();
    } else if (points) {
        // A recording that failed may have failed for the space the other
        // passes' files took: the replay writes the file alone, as if
        // nothing had been recorded, to the same outcome.
        recording.reset();
        WritePoints(*points, options, result.StepCount);
    }
    CloseStandardOutput();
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
            cli::WriteText(stdout, cli::UsageText(), cli::kStandardOutput);
            cli::CloseStandardOutput();
            return 0;
        }
        if (options.Version) {
            cli::WriteText(stdout, std::string("zevlon-run ") + kVersion + "\n", cli::kStandardOutput);
            cli::CloseStandardOutput();
            return 0;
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
