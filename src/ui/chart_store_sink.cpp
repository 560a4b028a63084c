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

void ChartStoreSink::Part::OnPoints(std::span<const TrajectoryPoint> points) {
    if (phase_) {
        for (const TrajectoryPoint& point : points) store_.Add({point.Z, point.V, kPhasePointRgb}, order_);
    } else {
        for (const TrajectoryPoint& point : points) store_.Add({point.T, point.Z, kTimePointRgb}, order_);
    }
}

ChartStoreSinkFactory::ChartStoreSinkFactory(ValueOrder timeOrder, ValueOrder phaseOrder)
    : SinkFactoryOf([timeOrder, phaseOrder](int, std::int32_t) {
          return std::make_unique<ChartStoreSink>(timeOrder, phaseOrder);
      }) {}

}  // namespace zevlon
