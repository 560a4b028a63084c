/*
 * Prints the reference solution's end and the pass table, as text after the result lines or as
 * members of the JSON document. Reports gather in passes_ through Record, and a table shows the
 * passes recorded by then, so the writing methods belong after the last Record. Each of them asks
 * reference_ for the end itself and catches ReferenceUnavailable, so a missing reference changes
 * what is printed but does not end the output.
 */
#include "cli/study_output.h"

#include <cstdio>

#include "cli/checked_output.h"
#include "cli/terminal_text.h"
#include "numeric/number_text.h"
#include "study/fooled_estimate.h"
#include "study/pass_table_text.h"
#include "study/study_rows.h"

namespace zevlon::cli {
namespace {

void TellUnavailable(const std::string& reason) { std::fprintf(stderr, "reference unavailable: %s\n", reason.c_str()); }

}  // namespace

StudyOutput::StudyOutput(const Options& options, const ResultStream& out)
    : out_(out),
      printReference_(options.Reference),
      printTable_(options.Study),
      tolerance_(options.Settings.Tolerance),
      passes_(options.Settings),
      reference_(options.Params, options.Settings) {}

void StudyOutput::WriteAfterResult(std::optional<std::int32_t> accepted) {
    if (printReference_) {
        try {
            // Both lines go out in one write after Get has returned, so an unavailable reference
            // leaves neither of them.
            const study::ReferenceEnd& end = reference_.Get();
            out_.Write("reference_z " + ShortestText(end.Z) + "\nreference_v " + ShortestText(end.V) + "\n");
        } catch (const study::ReferenceUnavailable& unavailable) {
            // What is already written goes out first, so that the reason follows it where both
            // streams reach one terminal.
            out_.Flush();
            TellUnavailable(study::ReferenceFailureReason(unavailable.Failure()));
        }
    }
    WriteTable(accepted, "");
}

void StudyOutput::WriteAfterFailure(const std::string& message) { WriteTable(std::nullopt, message); }

void StudyOutput::WriteTable(std::optional<std::int32_t> accepted, const std::string& endMessage) {
    if (!printTable_) return;
    std::vector<study::StudyRow> study;
    std::string referenceLine;
    try {
        // Without a reference the table is still printed: study stays empty and the reason takes
        // the reference line's place.
        const double referenceZ = reference_.Get().Z;
        study = study::StudyRows(passes_.Rows(), referenceZ);
        referenceLine = study::ReferenceLine(referenceZ);
    } catch (const study::ReferenceUnavailable& unavailable) {
        referenceLine = unavailable.what();
    }
    // The escaping also keeps the table's shape: a tab or a line break in the message becomes \x09
    // or \x0a instead of starting a new cell or row.
    const std::string text = study::TabSeparatedPassTable({.Passes = passes_.Rows(),
                                                           .Study = study,
                                                           .Accepted = accepted,
                                                           .EndMessage = EscapeControls(endMessage),
                                                           .ReferenceLine = referenceLine});
    out_.Write(text);
    // What was accepted stands; the line says the estimate was fooled.
    if (const auto fooled = study::FindFooledEstimate(passes_.Rows(), study, accepted, tolerance_))
        out_.Write(study::FooledWarningLine(*fooled) + "\n");
    out_.Flush();
}

void StudyOutput::AddJson(JsonReport& report, std::optional<std::int32_t> accepted, bool failed) {
    // A failed run with --reference alone adds nothing, as the reference's end is only told beside
    // a result or a table.
    if (!printTable_ && (failed || !printReference_)) return;
    JsonObject& members = report.Study();
    std::vector<study::StudyRow> study;
    try {
        const study::ReferenceEnd& end = reference_.Get();
        members.Add("reference_z", JsonNumber(end.Z)).Add("reference_v", JsonNumber(end.V));
        study = study::StudyRows(passes_.Rows(), end.Z);
    } catch (const study::ReferenceUnavailable& unavailable) {
        const std::string reason = study::ReferenceFailureReason(unavailable.Failure());
        members.Add("reference_unavailable", JsonString(reason));
        // With --study alone the reason stands only in the document.
        if (printReference_ && !failed && out_.File != stderr) TellUnavailable(reason);
    }
    if (printTable_) members.Add("study", JsonStudyRows(passes_.Rows(), study, accepted));
}

}  // namespace zevlon::cli
