#include <gtest/gtest.h>

#include <vector>

#include "simulation/pass.h"
#include "simulation/pass_trace.h"
#include "simulation/run.h"

namespace zevlon {
namespace {

// Four moments at uneven times; the phase points lie so that the nearest in
// data units is not the nearest on a screen with unequal scales.
const std::vector<TrajectoryPoint> kPoints{
    {.T = 0.5, .Z = 0.0, .V = 0.0},
    {.T = 1.0, .Z = 1.0, .V = 0.0},
    {.T = 2.0, .Z = 0.0, .V = 0.3},
    {.T = 4.0, .Z = 2.0, .V = 2.0},
};

TEST(PassTrace, NearestInTime) {
    struct Case {
        double t;
        std::size_t index;
    };
    for (const Case& c : {Case{-1, 0}, Case{0.5, 0}, Case{0.74, 0}, Case{0.75, 0}, Case{0.76, 1}, Case{1.6, 2},
                          Case{3.0, 2}, Case{3.1, 3}, Case{100, 3}}) {
        EXPECT_EQ(NearestInTime(kPoints, c.t), c.index) << "t = " << c.t;
    }
}

TEST(PassTrace, NearestOnPlaneGoesByTheScreensScales) {
    // (0.4, 0.2): in data units nearest (0, 0.3); with 100 pixels a unit of
    // v and 1 of z, the v distance counts most, and (0, 0) or (1, 0) wins by z.
    EXPECT_EQ(NearestOnPlane(kPoints, 0.4, 0.2, 1, 1), 2u);
    EXPECT_EQ(NearestOnPlane(kPoints, 0.4, 0.1, 1, 100), 0u);
    EXPECT_EQ(NearestOnPlane(kPoints, 0.6, 0.1, 1, 100), 1u);
    EXPECT_EQ(NearestOnPlane(kPoints, 5, 5, 1, 1), 3u);
}

TEST(PassTrace, StepAlongStaysWithinTheTrace) {
    EXPECT_EQ(StepAlong(kPoints, 1, 1), 2u);
    EXPECT_EQ(StepAlong(kPoints, 1, -1), 0u);
    EXPECT_EQ(StepAlong(kPoints, 0, -5), 0u);
    EXPECT_EQ(StepAlong(kPoints, 2, 40), 3u);
}

struct CollectingSink : TrajectorySink {
    std::vector<TrajectoryPoint> points;
    void OnPoints(std::span<const TrajectoryPoint> batch) override {
        points.insert(points.end(), batch.begin(), batch.end());
    }
};

void ExpectSamePoint(const TrajectoryPoint& a, const TrajectoryPoint& b) {
    EXPECT_EQ(a.T, b.T);
    EXPECT_EQ(a.Z, b.Z);
    EXPECT_EQ(a.V, b.V);
}

// A trace is the pass's points themselves, every one of them below the
// bound and every n-th from the first above it.
TEST(PassTrace, KeepsThePassesPoints) {
    const ModelParams params{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};
    const RunSettings settings{0, 0, 10, 0.1, IntegrationMethod::Euler};
    for (const std::int32_t steps : {std::int32_t{2560}, static_cast<std::int32_t>(kTracePoints) * 2 + 3}) {
        CollectingSink all;
        PassTrace trace(steps);
        RunPass(params, settings, steps, {.Sink = &all});
        RunPass(params, settings, steps, {.Sink = &trace});
        const std::int64_t stride = steps > static_cast<std::int32_t>(kTracePoints) ? 3 : 1;
        ASSERT_EQ(trace.Stride(), stride);
        ASSERT_EQ(trace.Points().size(), (all.points.size() + stride - 1) / stride);
        ASSERT_LE(trace.Points().size(), kTracePoints);
        for (std::size_t i = 0; i < trace.Points().size(); i += 997)
            ExpectSamePoint(trace.Points()[i], all.points[i * stride]);
        ExpectSamePoint(trace.Points().back(), all.points[(trace.Points().size() - 1) * stride]);
    }
    // A trace of no count keeps nothing, one of too small a count no more
    // than it: memory stays bounded whatever a sink is handed.
    PassTrace none, small(100);
    RunPass(params, settings, 2560, {.Sink = &none});
    RunPass(params, settings, 2560, {.Sink = &small});
    EXPECT_TRUE(none.Points().empty());
    EXPECT_EQ(small.Points().size(), 100u);
}

}  // namespace
}  // namespace zevlon
