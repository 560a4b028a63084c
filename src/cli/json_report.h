// The run's result as one JSON document (--json): the members a script
// reads in place of the "key value" lines, the pass lines and the pass
// table, gathered while the run goes and written once it has ended.
//
//   {"steps": 20, "step": 0.5, "end_z": 0.8004063309566287, "end_v": ...,
//    "passes": [{"steps": 10, "end_z": ..., "err": null, "error": null}, ...],
//    "reference_z": ..., "reference_v": ..., "study": [{"pass": 0, ...}, ...]}
//
// A failure is {"error": "MESSAGE."} with whatever of the passes and the
// table the text form prints before its message.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/checked_output.h"
#include "cli/json_text.h"
#include "simulation/pass_table.h"
#include "simulation/run.h"
#include "simulation/run_observer.h"
#include "study/study_rows.h"

namespace zevlon::cli {

// The pass table's rows keyed by the English names of its columns (pass,
// steps, step, end_z, err, err_to_tolerance, order, extrapolated, true_err,
// effectivity, true_order, accepted, error), one object a pass; `study` holds
// one row a pass or none while there is no reference.
std::string JsonStudyRows(std::span<const PassTableRow> passes, std::span<const study::StudyRow> study,
                          std::optional<std::int32_t> accepted);

class JsonReport {
public:
    // The document then has "passes", [] while none has ended (--passes).
    void ListPasses() { passesListed_ = true; }
    // {"steps", "end_z", "err", "error"}: null where the pass line has "-",
    // and the opening pass's fault as "error".
    void AddPass(const PassReport& report);
    // Members after the result and the passes (the reference, the study).
    JsonObject& Study() { return study_; }

    // Both write the document as one line, once: a failure after the result
    // (the points' file, the last flush) is told by the message and the exit
    // status alone. Write throws zevlon::Error "Cannot write <destination>:
    // <reason>"; WriteFailure says whether it wrote, so that the message is
    // told elsewhere where it could not.
    void Write(const RefinementResult& result, const ResultStream& out);
    // The same with the result's members already made (an adaptive run's).
    void Write(JsonObject head, const ResultStream& out);
    bool WriteFailure(std::string_view message, const ResultStream& out) noexcept;

private:
    std::string Document(JsonObject head) const;

    std::vector<std::string> passes_;
    bool passesListed_ = false;
    bool written_ = false;
    JsonObject study_;
};

}  // namespace zevlon::cli
