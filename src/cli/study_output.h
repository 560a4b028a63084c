// What the batch tool prints of the study of the method: the reference's end
// after the result lines (--reference), and the pass table as the window
// copies it (--study). The reference is computed beside the run from the
// moment the options are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli/checked_output.h"
#include "cli/json_report.h"
#include "cli/options.h"
#include "simulation/pass_table.h"
#include "study/reference_task.h"

namespace zevlon::cli {

class StudyOutput {
public:
    // The text goes to `out` (standard output, or standard error beside
    // --points-only).
    StudyOutput(const Options& options, const ResultStream& out);

    void Record(const PassReport& report) { passes_.Add(report); }
    // After the result lines: "reference_z Z" and "reference_v V", or
    // "reference unavailable: REASON" on standard error; then the table,
    // and last a warning line where the accepted pass's true error is above
    // the tolerance.
    void WriteAfterResult(std::optional<std::int32_t> accepted);
    // A run that failed prints the table with its last line saying why.
    void WriteAfterFailure(const std::string& message);
    // The same as the JSON document's members: "reference_z" and
    // "reference_v" or "reference_unavailable" (the English reason), with
    // --reference or --study, and "study" with --study; after a failure only
    // what the table gives. The unavailable reference of --reference is
    // still told on standard error unless the document goes there itself.
    void AddJson(JsonReport& report, std::optional<std::int32_t> accepted, bool failed);

private:
    void WriteTable(std::optional<std::int32_t> accepted, const std::string& endMessage);

    ResultStream out_;
    bool printReference_;
    bool printTable_;
    double tolerance_;
    PassTable passes_;
    study::ReferenceTask reference_;
};

}  // namespace zevlon::cli
