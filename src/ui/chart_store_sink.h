// Records one pass's points straight into chart stores while the pass runs,
// exactly as the series would keep them: (T, Z) in red for the time chart,
// (Z, V) in blue for the phase portrait, each by its series' X order. The
// accepted pass's stores then go to the series without a replay.
#pragma once

#include <cstdint>
#include <memory>

#include "chart/point_store.h"
#include "simulation/concurrent_refinement.h"

namespace zevlon {

// The colours as the series store them (0x00RRGGBB).
inline constexpr std::uint32_t kTimePointRgb = 0xFF0000u;   // clRed
inline constexpr std::uint32_t kPhasePointRgb = 0x0000FFu;  // clBlue

// Both stores are filled from one batch in turn, on one thread: a batch
// costs them a few nanoseconds a point together, less than a second thread
// would cost in wake-ups and in reading the batch again from another core.
class ChartStoreSink : public TrajectorySink {
public:
    ChartStoreSink(ValueOrder timeOrder, ValueOrder phaseOrder);
    void OnPoints(std::span<const TrajectoryPoint> points) override;

    PointStore TimePoints;
    PointStore PhasePoints;

private:
    ValueOrder timeOrder_;
    ValueOrder phaseOrder_;
};

class ChartStoreSinkFactory : public SinkFactoryOf<ChartStoreSink> {
public:
    ChartStoreSinkFactory(ValueOrder timeOrder, ValueOrder phaseOrder);
};

}  // namespace zevlon
