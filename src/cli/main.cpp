// zevlon-run: one simulation without the window, for scripts and checks.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/adaptive_command.h"
#include "cli/checked_output.h"
#include "cli/event_output.h"
#include "cli/json_report.h"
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

// Prints "pass N end_z err" as each pass ends, when asked to (or keeps it
// for the JSON document), and keeps the terminal's progress line.
class RunReporter : public RunObserver {
public:
    RunReporter(bool reportPasses, const ResultStream& out, JsonReport* json, StudyOutput* study, EventOutput* events)
        : reportPasses_(reportPasses), out_(out), json_(json), study_(study), events_(events) {}
    void OnProgress(const RunProgress& progress) override { progress_.Update(progress); }
    void OnPassFinished(const PassReport& report) override {
        if (study_) study_->Record(report);
        if (events_) events_->Record(report);
        if (!reportPasses_) return;
        if (json_) {
            json_->AddPass(report);
            return;
        }
        progress_.Clear();
        const std::string error = report.Error ? ShortestText(*report.Error) : "-";
        // A faulted opening pass shows its message in place of its numbers.
        const std::string result = report.Failure ? EscapeControls(MessageWithPeriod(*report.Failure))
                                                  : ShortestText(report.End.Z) + " " + error;
        out_.Write("pass " + std::to_string(report.StepCount) + " " + result + "\n");
        out_.Flush();
    }
    void Finish() { progress_.Clear(); }

private:
    bool reportPasses_;
    ResultStream out_;
    JsonReport* json_;
    StudyOutput* study_;
    EventOutput* events_;
    TerminalProgress progress_;
};

PointCsvColumns ColumnsOf(const Options& options) {
    return options.Energy ? PointCsvColumns{.EnergyOf = options.Params} : PointCsvColumns{};
}

// The points go by the route of points (simulation/point_route.h): to a file
// that replaces its target they are recorded while the passes run; anywhere
// else a fixed pass records into a FIFO or a device, and the rest is
// replayed after the result lines.
RefinementResult RunOnTheRoute(const Options& options, PointRoute& route, RunReporter& reporter,
                               const EventRequest* events) {
    if (options.FixedSteps) {
        PassResult pass = route.RunFixed(options.Params, options.Settings, *options.FixedSteps, &reporter, events);
        reporter.OnPassFinished(
            {.Pass = 0, .StepCount = pass.StepCount, .End = pass.End, .Events = std::move(pass.Events)});
        return {pass.StepCount, pass.Step, pass.End};
    }
    // Only the passes the forecast expects to be accepted record: each
    // costs a file.
    return route.Refine(options.Params, options.Settings, &reporter,
                        {.MaxStepCount = options.MaxStepCount, .Events = events, .AlwaysRecordUpTo = 0});
}

// A run that fails prints the study's table up to its failure before the
// failure reaches the user (or gives it to the JSON document).
RefinementResult RunStudied(const Options& options, PointRoute& route, RunReporter& reporter,
                            std::optional<StudyOutput>& study, const std::optional<EventOutput>& events,
                            JsonReport* json) {
    try {
        return RunOnTheRoute(options, route, reporter, events ? &events->Request() : nullptr);
    } catch (const Error& failure) {
        reporter.Finish();
        if (study && json) study->AddJson(*json, std::nullopt, true);
        if (study && !json) study->WriteAfterFailure(MessageWithPeriod(failure.what()));
        throw;
    }
}

void WriteResultLines(const RefinementResult& result, const ResultStream& out) {
    out.Write("steps " + std::to_string(result.StepCount) + "\nstep " + FloatToText(result.Step, '.') + "\nend_z " +
              ShortestText(result.End.Z) + "\nend_v " + ShortestText(result.End.V) + "\n");
    out.Flush();
}

// `json`, when not null, gathers the result for --json.
int Run(const Options& options, const ResultStream& out, JsonReport* json) {
    // Opened first, so that a path that cannot be written fails before the run.
    std::optional<PointsDestination> points;
    if (options.PointsPath) points.emplace(*options.PointsPath, ColumnsOf(options));
    PointRoute route(points ? &*points : nullptr);
    std::optional<StudyOutput> study;
    if (options.Reference || options.Study) study.emplace(options, out);
    if (json && options.ReportPasses) json->ListPasses();
    std::optional<EventOutput> events;
    if (options.Events) events.emplace(options, out);
    RunReporter reporter(options.ReportPasses, out, json, study ? &*study : nullptr, events ? &*events : nullptr);
    const RefinementResult result = RunStudied(options, route, reporter, study, events, json);
    reporter.Finish();
    const std::optional<std::int32_t> accepted = options.FixedSteps ? std::nullopt : std::optional(result.StepCount);
    if (json) {
        if (study) study->AddJson(*json, accepted, false);
        if (events) events->AddJson(*json);
        json->Write(result, out);
    } else {
        WriteResultLines(result, out);
        if (study) study->WriteAfterResult(accepted);
        if (events) events->WriteAfterResult();
    }
    if (points) PointsDestination::Commit(route.TakePoints());
    CloseStandardOutput();
    return 0;
}

// Where the result goes; with --points-only standard output holds the points.
ResultStream ResultStreamFor(bool pointsOnly) {
    return pointsOnly ? ResultStream{stderr, kStandardError} : ResultStream{stdout, kStandardOutput};
}

// How a failure is told: its message on standard error as ever, and with
// --json also as {"error": ...} where the result would have gone; once the
// document goes to standard error itself, the line is left out.
int TellFailure(std::string_view message, std::string_view shownMessage, JsonReport* json, const ResultStream& out) {
    std::fflush(stdout);
    const bool written = json && json->WriteFailure(message, out);
    if (!written || out.File != stderr) std::fprintf(stderr, "%.*s\n", int(shownMessage.size()), shownMessage.data());
    return 1;
}

}  // namespace
}  // namespace zevlon::cli

int main(int argc, char** argv) {
    using namespace zevlon;
    // A file-size limit (ulimit -f) is then a write that fails with "File
    // too large", reported as any failed write, not a kill.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Known before the options are read, so that a value that does not read
    // is told as they ask.
    std::optional<cli::JsonReport> json;
    if (cli::AsksFor(args, "--json")) json.emplace();
    const cli::ResultStream out = cli::ResultStreamFor(cli::AsksFor(args, "--points-only"));
    try {
        const cli::Options options = cli::ParseOptions(args);
        if (options.Help) {
            cli::WriteText(stdout, cli::UsageText(), cli::kStandardOutput);
            cli::CloseStandardOutput();
            return 0;
        }
        if (options.Version) {
            cli::WriteText(stdout, std::string("zevlon-run ") + kVersion + "\n" + kLicenceLines, cli::kStandardOutput);
            cli::CloseStandardOutput();
            return 0;
        }
        if (options.VariantsPath) {
            const int status = cli::RunVariants(options);
            cli::CloseStandardOutput();
            return status;
        }
        if (options.Adaptive) return cli::RunAdaptiveCommand(options, out, json ? &*json : nullptr);
        return cli::Run(options, out, json ? &*json : nullptr);
    } catch (const cli::UsageError& error) {
        std::fprintf(stderr, "zevlon-run: %s\nTry 'zevlon-run --help' for more information.\n",
                     cli::EscapeControls(error.what()).c_str());
        return 2;
    } catch (const Error& error) {
        return cli::TellFailure(MessageWithPeriod(error.Message()),
                                cli::EscapeControls(MessageWithPeriod(error.what())), json ? &*json : nullptr, out);
    } catch (const std::bad_alloc&) {
        return cli::TellFailure("zevlon-run: not enough memory", "zevlon-run: not enough memory",
                                json ? &*json : nullptr, out);
    } catch (const std::exception& error) {
        // Not even the calling thread could go on.
        const std::string message = std::string("zevlon-run: ") + error.what();
        return cli::TellFailure(message, message, json ? &*json : nullptr, out);
    }
}
