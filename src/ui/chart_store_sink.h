// Records one pass's points straight into chart stores while the pass runs,
// exactly as the series would keep them: (T, Z) in red for the time chart,
// (Z, V) in blue for the phase portrait, each by its series' X order. The
// accepted pass's stores then go to the series without a replay.
#pragma once

#include <cstdint>
#include <memory>

#include "chart/point_store.h"
#include "simulation/point_route.h"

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

// The charts as the route of points sees them: every pass that may be
// accepted fills stores of its own, which nothing shows until the accepted
// ones go to the series.
class ChartStoreDestination : public PointDestinationOf<ChartStoreSink> {
public:
    ChartStoreDestination(ValueOrder timeOrder, ValueOrder phaseOrder)
        : timeOrder_(timeOrder), phaseOrder_(phaseOrder) {}
    PointTiming Timing() const override { return PointTiming::Apart; }
    std::unique_ptr<TrajectorySink> MakeSink(int, std::int32_t) override {
        return std::make_unique<ChartStoreSink>(timeOrder_, phaseOrder_);
    }

private:
    ValueOrder timeOrder_;
    ValueOrder phaseOrder_;
};

}  // namespace zevlon
