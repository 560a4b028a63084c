/*
 * Feeds each batch of points to two chart stores without an intermediate copy, by viewing the
 * structs as evenly spaced doubles.
 */
#include "ui/chart_store_sink.h"

namespace zevlon {

ChartStoreSink::ChartStoreSink(ValueOrder timeOrder, ValueOrder phaseOrder)
    : TimePoints(Thinning::TimeSeries), PhasePoints(Thinning::Path), timeOrder_(timeOrder), phaseOrder_(phaseOrder) {}

// The batch goes to each store as it lies, read field by field.
void ChartStoreSink::OnPoints(std::span<const TrajectoryPoint> points) {
    // An empty span has no front() to point at.
    if (points.empty()) return;
    // The stride counts doubles, so a point's size must be a whole multiple of one.
    constexpr std::size_t kStride = sizeof(TrajectoryPoint) / sizeof(double);
    static_assert(sizeof(TrajectoryPoint) == kStride * sizeof(double));
    const TrajectoryPoint& first = points.front();
    TimePoints.Add(StridedPoints{&first.T, &first.Z, kStride, points.size()}, kTimePointRgb, timeOrder_);
    PhasePoints.Add(StridedPoints{&first.Z, &first.V, kStride, points.size()}, kPhasePointRgb, phaseOrder_);
}

}  // namespace zevlon
