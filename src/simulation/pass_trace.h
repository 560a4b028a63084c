// The accepted pass's points as one moment of the run is looked up by: the
// time chart's pointer finds the nearest time, the phase portrait's the
// nearest point on the screen, the arrow keys the next recorded step. A
// trace keeps every step of a pass up to kTracePoints; a longer pass keeps
// every n-th, so its memory stays bounded whatever the step count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "simulation/run_observer.h"

namespace zevlon {

inline constexpr std::size_t kTracePoints = std::size_t{1} << 18;  // 6 MB

class PassTrace : public TrajectorySink {
public:
    // Sized for a pass of `stepCount` steps: room for all of them is taken
    // at once, so a batch appends without reallocating. A trace of no count
    // keeps nothing; one handed more steps than its count keeps no more
    // than kTracePoints.
    explicit PassTrace(std::int32_t stepCount = 0);
    void OnPoints(std::span<const TrajectoryPoint> points) override;

    // Steps of the pass between two kept points (1: every step).
    std::int64_t Stride() const { return stride_; }
    std::span<const TrajectoryPoint> Points() const { return points_; }

private:
    std::int64_t stride_ = 1;
    std::int64_t skipped_ = 0;  // steps seen since the last kept one
    std::size_t limit_ = 0;
    std::vector<TrajectoryPoint> points_;
};

// The index of the point whose time is nearest `t` (the earlier one on a
// tie); `points` in ascending time and not empty.
std::size_t NearestInTime(std::span<const TrajectoryPoint> points, double t);

// The index of the point of the phase portrait (z, v) nearest (z, v) as the
// screen shows it, with `pixelsPerZ` and `pixelsPerV` the plot's scales (the
// first of equally near points); `points` not empty.
std::size_t NearestOnPlane(std::span<const TrajectoryPoint> points, double z, double v, double pixelsPerZ,
                           double pixelsPerV);

// The index `steps` kept points on from `index` (back for a negative count),
// held within the trace.
std::size_t StepAlong(std::span<const TrajectoryPoint> points, std::size_t index, std::int64_t steps);

}  // namespace zevlon
