/*
 * Runs the model once with an adaptive method and reports its end state as text lines or as one
 * JSON document. The run comes first, then the reference, then the study rows that build on both,
 * and only then is the result written. Points, when asked for, come from a second run with the
 * same inputs, because their sink is made with the step count that the first run found.
 */
#include "cli/adaptive_command.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/points_destination.h"
#include "cli/terminal_progress.h"
#include "numeric/number_text.h"
#include "study/adaptive_study.h"
#include "study/pass_table_text.h"
#include "study/reference_task.h"

namespace zevlon::cli {
namespace {

// Passes the run's progress reports on to the terminal line, which has to be cleared before
// results or an error message appear.
class ProgressLine : public RunObserver {
public:
    void OnProgress(const RunProgress& progress) override { line_.Update(progress); }
    void Clear() { line_.Clear(); }

private:
    TerminalProgress line_;
};

PointCsvColumns ColumnsOf(const Options& options) {
    // The model's parameters are handed over only when energy is asked for; otherwise the columns
    // keep their defaults.
    return options.Energy ? PointCsvColumns{.EnergyOf = options.Params} : PointCsvColumns{};
}

void WriteResultLines(const AdaptiveResult& result, const ResultStream& out) {
    out.Write("steps " + std::to_string(result.Steps) + "\nrejected " + std::to_string(result.Rejected) +
              "\nevaluations " + std::to_string(result.Evaluations) + "\nend_z " + ShortestText(result.End.Z) +
              "\nend_v " + ShortestText(result.End.V) + "\n");
    out.Flush();
}

std::string JsonStudy(const std::vector<study::AdaptiveStudyRow>& rows) {
    std::vector<std::string> objects;
    for (const study::AdaptiveStudyRow& row : rows) {
        JsonObject object;
        object.Add("rtol", JsonNumber(row.Tolerances.Relative))
            .Add("atol", JsonNumber(row.Tolerances.Absolute))
            .Add("steps", JsonNumber(row.Result.Steps))
            .Add("rejected", JsonNumber(row.Result.Rejected))
            .Add("evaluations", JsonNumber(row.Result.Evaluations))
            .Add("end_z", JsonNumber(row.Result.End.Z))
            .Add("end_v", JsonNumber(row.Result.End.V))
            .Add("true_err", JsonNumber(row.TrueError));
        objects.push_back(object.Text());
    }
    return JsonArray(objects);
}

}  // namespace

int RunAdaptiveCommand(const Options& options, const ResultStream& out, JsonReport* json) {
    // The options must hold an adaptive method here, since it is read without a check.
    const AdaptiveMethod method = *options.Adaptive;
    // Opened first, so that a path that cannot be written fails before the run.
    std::optional<PointsDestination> points;
    if (options.PointsPath) points.emplace(*options.PointsPath, ColumnsOf(options));
    std::optional<study::ReferenceTask> reference;
    // The study needs the reference for its true errors, so it is set up even when only the study
    // was asked for.
    if (options.Reference || options.Study) reference.emplace(options.Params, options.Settings);

    ProgressLine progress;
    AdaptiveResult result;
    try {
        result = RunAdaptive(options.Params, options.Settings, method, options.Tolerances, {.Observer = &progress});
    } catch (const Error&) {
        // Clears the line on the failure path too, so that the error's message does not land on a
        // half-drawn progress line.
        progress.Clear();
        throw;
    }
    progress.Clear();

    std::optional<study::ReferenceEnd> referenceEnd;
    std::string unavailable;
    if (reference) {
        // An unavailable reference does not end the command: its reason is kept as text and the
        // results are still reported. Other exceptions pass through.
        try {
            referenceEnd = reference->Get();
        } catch (const study::ReferenceUnavailable& failure) {
            unavailable = study::ReferenceFailureReason(failure.Failure());
        }
    }
    std::vector<study::AdaptiveStudyRow> rows;
    if (options.Study) {
        // The finished run's result is handed in, and the reference's end only if there is one, so
        // the rows are made either way.
        rows = study::AdaptiveStudyRows(options.Params, options.Settings, method, options.Tolerances, result,
                                        referenceEnd ? std::optional(referenceEnd->Z) : std::nullopt);
    }

    if (json) {
        JsonObject head;
        head.Add("steps", JsonNumber(result.Steps))
            .Add("rejected", JsonNumber(result.Rejected))
            .Add("evaluations", JsonNumber(result.Evaluations))
            .Add("end_z", JsonNumber(result.End.Z))
            .Add("end_v", JsonNumber(result.End.V));
        // A reference that was found gives its two numbers, one that was tried in vain gives the
        // reason, and one that was not wanted adds no member. The study alone is enough to bring
        // these members in, whereas the text form prints reference_z only when the reference
        // itself was asked for.
        if (referenceEnd) {
            head.Add("reference_z", JsonNumber(referenceEnd->Z)).Add("reference_v", JsonNumber(referenceEnd->V));
        } else if (reference) {
            head.Add("reference_unavailable", JsonString(unavailable));
        }
        if (options.Study) head.Add("study", JsonStudy(rows));
        json->Write(std::move(head), out);
    } else {
        WriteResultLines(result, out);
        if (options.Reference) {
            if (referenceEnd) {
                out.Write("reference_z " + ShortestText(referenceEnd->Z) + "\nreference_v " +
                          ShortestText(referenceEnd->V) + "\n");
            } else {
                // The result and the message may go to different streams with separate buffers;
                // flushing first keeps the message behind the lines it belongs to.
                out.Flush();
                std::fprintf(stderr, "reference unavailable: %s\n", unavailable.c_str());
            }
        }
        if (options.Study) {
            std::string table = study::TabSeparatedAdaptiveTable(rows);
            if (referenceEnd) table += study::ReferenceLine(referenceEnd->Z) + '\n';
            out.Write(table);
        }
        out.Flush();
    }
    if (points) {
        std::unique_ptr<TrajectorySink> sink = points->MakeAcceptedSink(static_cast<std::int32_t>(result.Steps));
        // The repeat has no observer and only feeds the sink, which is lent to it and stays owned
        // here.
        RunAdaptive(options.Params, options.Settings, method, options.Tolerances, {.Sink = sink.get()});
        // Reached only if the repeat did not throw; after an exception the sink is destroyed
        // without being committed.
        PointsDestination::Commit(std::move(sink));
    }
    // Comes last because nothing can be written to standard output once it is closed, and runs
    // even when the result went to another stream.
    CloseStandardOutput();
    return 0;
}

}  // namespace zevlon::cli
