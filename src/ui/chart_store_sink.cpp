#include "ui/chart_store_sink.h"

namespace zevlon {

ChartStoreSink::ChartStoreSink(ValueOrder timeOrder, ValueOrder phaseOrder)
    : TimePoints(Thinning::TimeSeries), PhasePoints(Thinning::Path), timeOrder_(timeOrder), phaseOrder_(phaseOrder) {}

void ChartStoreSink::OnPoints(std::span<const TrajectoryPoint> points) {
    for (const TrajectoryPoint& point : points) {
        TimePoints.Add({point.T, point.Z, kTimePointRgb}, timeOrder_);
        PhasePoints.Add({point.Z, point.V, kPhasePointRgb}, phaseOrder_);
    }
}

ChartStoreSinkFactory::ChartStoreSinkFactory(ValueOrder timeOrder, ValueOrder phaseOrder)
    : SinkFactoryOf([timeOrder, phaseOrder](int, std::int32_t) {
          return std::make_unique<ChartStoreSink>(timeOrder, phaseOrder);
      }) {}

}  // namespace zevlon
