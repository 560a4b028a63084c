#include "ui/chart_store_sink.h"

namespace zevlon {

ChartStoreSink::ChartStoreSink(ValueOrder timeOrder, ValueOrder phaseOrder)
    : TimePoints(Thinning::TimeSeries),
      PhasePoints(Thinning::Path),
      timePart_(TimePoints, timeOrder, false),
      phasePart_(PhasePoints, phaseOrder, true) {}

void ChartStoreSink::OnPoints(std::span<const TrajectoryPoint> points) {
    timePart_.OnPoints(points);
    phasePart_.OnPoints(points);
}

// The batch goes to the store as it lies, read field by field.
void ChartStoreSink::Part::OnPoints(std::span<const TrajectoryPoint> points) {
    if (points.empty()) return;
    constexpr std::size_t kStride = sizeof(TrajectoryPoint) / sizeof(double);
    static_assert(sizeof(TrajectoryPoint) == kStride * sizeof(double));
    const TrajectoryPoint& first = points.front();
    if (phase_) {
        store_.Add(StridedPoints{&first.Z, &first.V, kStride, points.size()}, kPhasePointRgb, order_);
    } else {
        store_.Add(StridedPoints{&first.T, &first.Z, kStride, points.size()}, kTimePointRgb, order_);
    }
}

ChartStoreSinkFactory::ChartStoreSinkFactory(ValueOrder timeOrder, ValueOrder phaseOrder)
    : SinkFactoryOf([timeOrder, phaseOrder](int, std::int32_t) {
          return std::make_unique<ChartStoreSink>(timeOrder, phaseOrder);
      }) {}

}  // namespace zevlon
