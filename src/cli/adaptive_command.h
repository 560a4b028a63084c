// zevlon-run with an adaptive --method: one run under local error control
// in place of the refinement, printed as "steps", "rejected", "evaluations",
// "end_z" and "end_v" lines (or --json members); --reference adds the
// reference's end, --study the run at looser tolerances beside it with the
// true errors; --points writes the accepted steps after the results, from
// the same run repeated (it is a pure function of its inputs).
#pragma once

#include "cli/checked_output.h"
#include "cli/json_report.h"
#include "cli/options.h"

namespace zevlon::cli {

// Throws as RunAdaptive does and the output's failures; `json` when not null
// takes the result for --json.
int RunAdaptiveCommand(const Options& options, const ResultStream& out, JsonReport* json);

}  // namespace zevlon::cli
