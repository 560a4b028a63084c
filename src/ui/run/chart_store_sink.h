// Records one pass's points straight into chart stores while the pass runs,
// exactly as the series would keep them: (T, Z) in red for the time chart
// (or (T, V), or (T, E) with the mechanical energy, when the chart plots
// those), (Z, V) in blue for the phase portrait, each by its series' X order.
// The accepted pass's stores then go to the series without a replay.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "chart/point_store.h"
#include "simulation/model.h"
#include "simulation/pass_trace.h"
#include "simulation/point_route.h"

namespace zevlon {

// The colours as the series store them (0x00RRGGBB).
inline constexpr std::uint32_t kTimePointRgb = 0xFF0000u;   // clRed
inline constexpr std::uint32_t kPhasePointRgb = 0x0000FFu;  // clBlue

// What the time chart plots against time.
enum class TimeQuantity { Position, Velocity, Energy };

struct TimeCurve {
    TimeQuantity Quantity = TimeQuantity::Position;
    ModelParams Params;  // what the energy is of
};

// Both stores are filled from one batch in turn, on one thread: a batch
// costs them a few nanoseconds a point together, less than a second thread
// would cost in wake-ups and in reading the batch again from another core.
class ChartStoreSink : public TrajectorySink {
public:
    // `stepCount`: the pass's, which sizes its trace.
    ChartStoreSink(ValueOrder timeOrder, ValueOrder phaseOrder, const TimeCurve& timeCurve = {},
                   std::int32_t stepCount = 0);
    void OnPoints(std::span<const TrajectoryPoint> points) override;
    // Colours of a family's curve in place of the two series' own.
    void SetColours(std::uint32_t timeRgb, std::uint32_t phaseRgb) {
        timeRgb_ = timeRgb;
        phaseRgb_ = phaseRgb;
    }

    PointStore TimePoints;
    PointStore PhasePoints;
    // The steps themselves, for the moment marked on both charts.
    PassTrace Trace;

private:
    void AddEnergies(std::span<const TrajectoryPoint> points);

    ValueOrder timeOrder_;
    ValueOrder phaseOrder_;
    TimeCurve timeCurve_;
    std::uint32_t timeRgb_ = kTimePointRgb;
    std::uint32_t phaseRgb_ = kPhasePointRgb;
    // (T, E) pairs of one batch; grows to the largest batch once.
    std::vector<double> energies_;
};

// The charts as the route of points sees them: every pass that may be
// accepted fills stores of its own, which nothing shows until the accepted
// ones go to the series.
class ChartStoreDestination : public PointDestinationOf<ChartStoreSink> {
public:
    // `timeCurve` says what the time chart plots.
    ChartStoreDestination(ValueOrder timeOrder, ValueOrder phaseOrder, const TimeCurve& timeCurve = {})
        : timeOrder_(timeOrder), phaseOrder_(phaseOrder), timeCurve_(timeCurve) {}
    PointTiming Timing() const override { return PointTiming::Apart; }
    std::unique_ptr<TrajectorySink> MakeSink(int, std::int32_t stepCount) override {
        return std::make_unique<ChartStoreSink>(timeOrder_, phaseOrder_, timeCurve_, stepCount);
    }

private:
    ValueOrder timeOrder_;
    ValueOrder phaseOrder_;
    TimeCurve timeCurve_;
};

}  // namespace zevlon
