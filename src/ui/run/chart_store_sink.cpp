/*
 * Feeds each batch of a pass's points to the two chart stores and then to the step trace. The
 * stores get strided views into the batch itself; only the energy curve, which no field holds, is
 * first worked out into a buffer. The colours set when a batch arrives go with it, so SetColours
 * must precede the first batch to colour a whole curve.
 */
#include "ui/run/chart_store_sink.h"

#include <algorithm>
#include <limits>

#include "simulation/energy.h"

namespace zevlon {

namespace {

constexpr double kDoubleMax = std::numeric_limits<double>::max();

}  // namespace

ChartStoreSink::ChartStoreSink(ValueOrder timeOrder, ValueOrder phaseOrder, const TimeCurve& timeCurve,
                               std::int32_t stepCount)
    : TimePoints(Thinning::TimeSeries),
      PhasePoints(Thinning::Path),
      Trace(stepCount),
      timeOrder_(timeOrder),
      phaseOrder_(phaseOrder),
      timeCurve_(timeCurve) {}

// The batch goes to each store as it lies, read field by field.
void ChartStoreSink::OnPoints(std::span<const TrajectoryPoint> points) {
    // front() below is undefined on an empty span.
    if (points.empty()) return;
    // Counted in doubles, not bytes: a 24-byte point would give 24 / 8 = 3.
    constexpr std::size_t kStride = sizeof(TrajectoryPoint) / sizeof(double);
    static_assert(sizeof(TrajectoryPoint) == kStride * sizeof(double));
    const TrajectoryPoint& first = points.front();
    switch (timeCurve_.Quantity) {
        case TimeQuantity::Position:
            TimePoints.Add(StridedPoints{&first.T, &first.Z, kStride, points.size()}, timeRgb_, timeOrder_);
            break;
        case TimeQuantity::Velocity:
            TimePoints.Add(StridedPoints{&first.T, &first.V, kStride, points.size()}, timeRgb_, timeOrder_);
            break;
        case TimeQuantity::Energy:
            AddEnergies(points);
            break;
    }
    PhasePoints.Add(StridedPoints{&first.Z, &first.V, kStride, points.size()}, phaseRgb_, phaseOrder_);
    Trace.OnPoints(points);
}

void ChartStoreSink::AddEnergies(std::span<const TrajectoryPoint> points) {
    // Point i takes slots 2i and 2i + 1, so point 3 fills 6 and 7.
    energies_.resize(2 * points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        energies_[2 * i] = points[i].T;
        // Beyond the double range (a speed above 10^154) the chart shows the
        // range's end: a store takes finite values only.
        const double energy = MechanicalEnergy(timeCurve_.Params, points[i].Z, points[i].V);
        energies_[2 * i + 1] = std::clamp(energy, -kDoubleMax, kDoubleMax);
    }
    // Taken after the resize, which may move the buffer.
    TimePoints.Add(StridedPoints{energies_.data(), energies_.data() + 1, 2, points.size()}, timeRgb_, timeOrder_);
}

}  // namespace zevlon
