/*
 * Collects the passes of a run through Record and prints them once the run has ended, well or
 * badly. Both endings share WriteTable; a successful one prints the reference's end first. A
 * reference that is unavailable is reported in words and does not stop the output.
 */
#include "cli/study_output.h"

#include <cstdio>

#include "cli/checked_output.h"
#include "cli/terminal_text.h"
#include "numeric/number_text.h"
#include "study/pass_table_text.h"
#include "study/study_rows.h"

namespace zevlon::cli {

StudyOutput::StudyOutput(const Options& options)
    : printReference_(options.Reference),
      printTable_(options.Study),
      passes_(options.Settings),
      reference_(options.Params, options.Settings) {}

void StudyOutput::WriteAfterResult(std::optional<std::int32_t> accepted) {
    if (printReference_) {
        try {
            const study::ReferenceEnd& end = reference_.Get();
            WriteText(stdout, "reference_z " + ShortestText(end.Z) + "\nreference_v " + ShortestText(end.V) + "\n",
                      kStandardOutput);
        } catch (const study::ReferenceUnavailable& unavailable) {
            // The result lines still buffered for standard output go out first, so that where both
            // streams share a terminal the message appears after them.
            FlushText(stdout, kStandardOutput);
            std::fprintf(stderr, "reference unavailable: %s\n",
                         study::ReferenceFailureReason(unavailable.Failure()).c_str());
        }
    }
    WriteTable(accepted, "");
}

void StudyOutput::WriteAfterFailure(const std::string& message) { WriteTable(std::nullopt, message); }

void StudyOutput::WriteTable(std::optional<std::int32_t> accepted, const std::string& endMessage) {
    if (!printTable_) return;
    // Stays empty when the reference is unavailable, since Get throws before the assignment; the
    // exception's text then becomes the reference line, and the table is still printed with its
    // passes.
    std::vector<study::StudyRow> study;
    std::string referenceLine;
    try {
        const double referenceZ = reference_.Get().Z;
        study = study::StudyRows(passes_.Rows(), referenceZ);
        referenceLine = study::ReferenceLine(referenceZ);
    } catch (const study::ReferenceUnavailable& unavailable) {
        referenceLine = unavailable.what();
    }
    // Escaping turns a tab in the message into \x09 and a line feed into \x0a, so the message
    // cannot add a column or a row to the table.
    const std::string text = study::TabSeparatedPassTable({.Passes = passes_.Rows(),
                                                           .Study = study,
                                                           .Accepted = accepted,
                                                           .EndMessage = EscapeControls(endMessage),
                                                           .ReferenceLine = referenceLine});
    WriteText(stdout, text, kStandardOutput);
    FlushText(stdout, kStandardOutput);
}

}  // namespace zevlon::cli
