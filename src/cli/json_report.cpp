/*
 * Builds a run's single JSON document from parts that arrive at different times. AddPass turns
 * each pass into text as it is reported; Write or WriteFailure later supplies the leading members,
 * and Document adds the passes and the study's members behind them. The written_ flag, shared by
 * both ways out, keeps a failure that comes late from adding a second document.
 */
#include "cli/json_report.h"

#include <exception>

#include "numeric/number_text.h"

namespace zevlon::cli {
namespace {

std::string RowJson(const PassTableRow& row, const study::StudyRow& study, bool accepted) {
    // A faulted opening pass has its message in place of its numbers.
    const bool ran = !row.Failure;
    // Whether the pass ran decides two members together: end_z has the number and error is null,
    // or end_z is null and error has the message.
    JsonObject object;
    object.Add("pass", JsonNumber(std::int64_t{row.Pass}))
        .Add("steps", JsonNumber(std::int64_t{row.StepCount}))
        .Add("step", JsonNumber(row.Step))
        .Add("end_z", ran ? JsonNumber(row.EndZ) : std::string(kJsonNull))
        .Add("err", JsonNumber(row.Error))
        .Add("err_to_tolerance", JsonNumber(row.ErrorToTolerance))
        .Add("order", JsonNumber(row.ObservedOrder))
        .Add("extrapolated", JsonNumber(row.Extrapolated))
        .Add("true_err", JsonNumber(study.TrueError))
        .Add("effectivity", JsonNumber(study.Effectivity))
        .Add("true_order", JsonNumber(study.TrueOrder))
        .Add("accepted", accepted ? "true" : "false")
        .Add("error", ran ? std::string(kJsonNull) : JsonString(MessageWithPeriod(*row.Failure)));
    return object.Text();
}

}  // namespace

std::string JsonStudyRows(std::span<const PassTableRow> passes, std::span<const study::StudyRow> study,
                          std::optional<std::int32_t> accepted) {
    std::vector<std::string> rows;
    rows.reserve(passes.size());
    for (std::size_t i = 0; i < passes.size(); ++i) {
        // The study may have fewer rows than there are passes, or none; a pass beyond its end gets
        // a default row. The accepted pass is found by step count, not by pass number: 400 marks
        // the pass with 400 steps, and an empty value marks none.
        rows.push_back(
            RowJson(passes[i], i < study.size() ? study[i] : study::StudyRow{}, accepted == passes[i].StepCount));
    }
    return JsonArray(rows);
}

void JsonReport::AddPass(const PassReport& report) {
    const bool ran = !report.Failure;
    JsonObject pass;
    pass.Add("steps", JsonNumber(std::int64_t{report.StepCount}))
        .Add("end_z", ran ? JsonNumber(report.End.Z) : std::string(kJsonNull))
        .Add("err", JsonNumber(report.Error))
        .Add("error", ran ? std::string(kJsonNull) : JsonString(MessageWithPeriod(*report.Failure)));
    // Kept as finished text, so the report does not have to hold on to the pass itself.
    passes_.push_back(pass.Text());
}

std::string JsonReport::Document(JsonObject head) const {
    // Passes are collected whether or not they are to be listed; the choice is made only here. The
    // order is fixed: leading members, passes, study.
    if (passesListed_) head.Add("passes", JsonArray(passes_));
    head.AddAll(study_);
    return head.Text() + "\n";
}

void JsonReport::Write(const RefinementResult& result, const ResultStream& out) {
    JsonObject head;
    head.Add("steps", JsonNumber(std::int64_t{result.StepCount}))
        .Add("step", JsonNumber(result.Step))
        .Add("end_z", JsonNumber(result.End.Z))
        .Add("end_v", JsonNumber(result.End.V));
    Write(std::move(head), out);
}

void JsonReport::Write(JsonObject head, const ResultStream& out) {
    // Set before the write, because a write that throws may already have put out part of the
    // document, and WriteFailure must not add another behind it.
    written_ = true;
    out.Write(Document(std::move(head)));
    out.Flush();
}

bool JsonReport::WriteFailure(std::string_view message, const ResultStream& out) noexcept {
    // False tells the caller that the message did not go out here and has to be told some other
    // way.
    if (written_) return false;
    written_ = true;
    try {
        // Building the document can throw as well as writing it, so both stand inside the try of
        // this noexcept function.
        JsonObject head;
        head.Add("error", JsonString(message));
        out.Write(Document(std::move(head)));
        out.Flush();
        return true;
    } catch (const std::exception&) {
        // The caller tells the message on standard error instead.
        return false;
    }
}

}  // namespace zevlon::cli
