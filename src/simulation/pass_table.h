// What each pass of a refinement says about the method: its end, Runge's
// estimate of its error, how fast the ends converge and the extrapolated end.
// Filled from the pass reports in pass order, as a refinement makes them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "simulation/model.h"
#include "simulation/run_observer.h"

namespace zevlon {

struct PassTableRow {
    int Pass = 0;  // 0 for the opening pass
    std::int32_t StepCount = 0;
    double Step = 0;  // Duration / StepCount, as the pass steps
    double EndZ = 0;
    std::optional<double> Error;             // Runge's estimate; none for the opening pass
    std::optional<double> ErrorToTolerance;  // |Error| / Tolerance
    // log2(|d_prev| / |d|), d the difference between this pass's end and the
    // previous pass's end; none where either difference is 0 or not finite.
    std::optional<double> ObservedOrder;
    std::optional<double> Extrapolated;  // EndZ + Error (Richardson)
    // The opening pass's fault, shown in place of its numbers (EndZ is then
    // meaningless and nothing is compared with it).
    std::optional<std::string> Failure;
};

class PassTable {
public:
    explicit PassTable(const RunSettings& settings = {}) : settings_(settings) {}

    const PassTableRow& Add(const PassReport& report);
    std::span<const PassTableRow> Rows() const { return rows_; }
    bool Empty() const { return rows_.empty(); }

private:
    RunSettings settings_;
    std::vector<PassTableRow> rows_;
    std::optional<double> previousDifference_;
};

}  // namespace zevlon
