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

class ChartStoreSink : public TrajectorySink {
public:
    ChartStoreSink(ValueOrder timeOrder, ValueOrder phaseOrder);
    void OnPoints(std::span<const TrajectoryPoint> points) override;
    // The two stores share nothing, so they may be filled side by side.
    std::vector<TrajectorySink*> IndependentParts() override { return {&timePart_, &phasePart_}; }

    PointStore TimePoints;
    PointStore PhasePoints;

private:
    // Fills one of the stores, with (T, Z) or with (Z, V).
    class Part : public TrajectorySink {
    public:
        Part(PointStore& store, ValueOrder order, bool phase) : store_(store), order_(order), phase_(phase) {}
        void OnPoints(std::span<const TrajectoryPoint> points) override;

    private:
        PointStore& store_;
        ValueOrder order_;
        bool phase_;
    };

    Part timePart_;
    Part phasePart_;
};

class ChartStoreSinkFactory : public SinkFactoryOf<ChartStoreSink> {
public:
    ChartStoreSinkFactory(ValueOrder timeOrder, ValueOrder phaseOrder);
};

}  // namespace zevlon
