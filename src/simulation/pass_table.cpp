#include "simulation/pass_table.h"

#include <cmath>

#include "numeric/extended.h"

namespace zevlon {
namespace {

std::optional<double> ObservedOrder(std::optional<double> previous, double current) {
    if (!previous) return std::nullopt;
    const double ratio = std::fabs(*previous) / std::fabs(current);
    if (!std::isfinite(ratio) || !(ratio > 0)) return std::nullopt;
    return std::log2(ratio);
}

std::optional<double> Finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

const PassTableRow& PassTable::Add(const PassReport& report) {
    PassTableRow row;
    row.Pass = report.Pass;
    row.StepCount = report.StepCount;
    // The pass's own rounding of the step (Duration / N in extended precision).
    row.Step = StoreDouble(static_cast<Extended>(settings_.Duration) / report.StepCount);
    row.EndZ = report.End.Z;
    row.Error = report.Error;
    row.Failure = report.Failure;
    std::optional<double> difference;
    if (!rows_.empty() && !rows_.back().Failure && !report.Failure) difference = report.End.Z - rows_.back().EndZ;
    if (report.Error) {
        // A tolerance near the smallest doubles makes the share overflow;
        // a cell with no finite value stays empty.
        row.ErrorToTolerance = Finite(std::fabs(*report.Error) / settings_.Tolerance);
        row.Extrapolated = Finite(report.End.Z + *report.Error);
    }
    if (difference) row.ObservedOrder = ObservedOrder(previousDifference_, *difference);
    previousDifference_ = difference;
    rows_.push_back(row);
    return rows_.back();
}

}  // namespace zevlon
