/*
 * Thins a pass's points to at most kTracePoints while they stream in, and finds points in a
 * recorded span by time, by distance on screen or by steps along it. The constructor fixes the
 * stride and the number to keep from the step count, and OnPoints carries its place in the stride
 * from batch to batch.
 */
#include "simulation/pass_trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zevlon {

PassTrace::PassTrace(std::int32_t stepCount) {
    const auto steps = static_cast<std::int64_t>(std::max<std::int32_t>(stepCount, 0));
    const auto limit = static_cast<std::int64_t>(kTracePoints);
    // Rounded up, so one step more than the limit already gives a stride of 2.
    stride_ = std::max<std::int64_t>(1, (steps + limit - 1) / limit);
    limit_ = static_cast<std::size_t>(std::min(limit, (steps + stride_ - 1) / stride_));
    points_.reserve(limit_);
}

void PassTrace::OnPoints(std::span<const TrajectoryPoint> points) {
    // Every stride-th step from the first, as the counts of the pass go: the
    // kept ones picked out of the batch, not each step tested.
    const auto size = static_cast<std::int64_t>(points.size());
    // With stride 3, a batch of 4 keeps indices 0 and 3 and leaves skipped_ at 1; the next batch
    // starts at index 2, the pass's seventh step.
    std::int64_t next = skipped_ == 0 ? 0 : stride_ - skipped_;
    skipped_ = (skipped_ + size) % stride_;
    if (stride_ == 1) {
        const std::size_t room = limit_ - points_.size();
        points_.insert(points_.end(), points.begin(),
                       points.begin() + static_cast<std::ptrdiff_t>(std::min(room, points.size())));
        return;
    }
    for (; next < size && points_.size() < limit_; next += stride_)
        points_.push_back(points[static_cast<std::size_t>(next)]);
}

std::size_t NearestInTime(std::span<const TrajectoryPoint> points, double t) {
    // Needs points in increasing time; a tie goes to the earlier point.
    const auto after = std::lower_bound(points.begin(), points.end(), t,
                                        [](const TrajectoryPoint& p, double time) { return p.T < time; });
    if (after == points.begin()) return 0;
    if (after == points.end()) return points.size() - 1;
    const auto before = after - 1;
    return static_cast<std::size_t>((t - before->T <= after->T - t ? before : after) - points.begin());
}

std::size_t NearestOnPlane(std::span<const TrajectoryPoint> points, double z, double v, double pixelsPerZ,
                           double pixelsPerV) {
    std::size_t nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double dx = (points[i].Z - z) * pixelsPerZ;
        const double dy = (points[i].V - v) * pixelsPerV;
        const double distance = dx * dx + dy * dy;
        // Strict, so the first of equally near points wins and a NaN distance never does.
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

std::size_t StepAlong(std::span<const TrajectoryPoint> points, std::size_t index, std::int64_t steps) {
    // Needs at least one point, since clamp's upper bound must not be below 0.
    const auto last = static_cast<std::int64_t>(points.size()) - 1;
    return static_cast<std::size_t>(std::clamp(static_cast<std::int64_t>(index) + steps, std::int64_t{0}, last));
}

}  // namespace zevlon
