// The study of an adaptive method: the same run at looser tolerances down to
// the one asked for, each row with its cost and its true error against the
// reference, so a table shows how work buys accuracy.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulation/adaptive_run.h"

namespace zevlon::study {

struct AdaptiveStudyRow {
    ErrorTolerances Tolerances;
    AdaptiveResult Result;
    std::optional<double> TrueError;  // the reference's z(T) minus the run's, signed as the pass table's
};

// Rows at rtol and atol times 10^4, 10^3, ..., 1 (the last the run asked
// for); the last row is `run`, not computed again. Throws as RunAdaptive
// does for the looser rows (which no tolerance accepted by the run makes fail).
std::vector<AdaptiveStudyRow> AdaptiveStudyRows(const ModelParams& params, const RunSettings& settings,
                                                AdaptiveMethod method, ErrorTolerances tolerances,
                                                const AdaptiveResult& run, std::optional<double> referenceZ);

// The rows tab-separated under a header, shortest texts, "." separator.
std::string TabSeparatedAdaptiveTable(const std::vector<AdaptiveStudyRow>& rows);

}  // namespace zevlon::study
