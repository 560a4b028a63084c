// The route of points: wherever the points go, the accepted pass's sink
// holds exactly the points its replay gives, finished once; it was filled
// while the passes ran only where the destination keeps sinks apart (or, for
// a fixed pass, takes a stream), and replaced by a replay when incomplete.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "simulation/point_route.h"
#include "simulation/run.h"

namespace zevlon {
namespace {

// Remembers whether it was made during the run or after it, which is how the test tells a sink
// filled live from one filled by a replay.
struct Recording : TrajectorySink {
    explicit Recording(bool afterTheRun) : madeAfterTheRun(afterTheRun) {}
    void OnPoints(std::span<const TrajectoryPoint> batch) override {
        points.insert(points.end(), batch.begin(), batch.end());
    }
    // Counted rather than flagged, so that a second Finish would be noticed.
    void Finish() override { ++finished; }
    bool madeAfterTheRun;
    int finished = 0;
    std::vector<TrajectoryPoint> points;
};

class Destination : public PointDestinationOf<Recording> {
public:
    Destination(PointTiming timing, bool incomplete) : timing_(timing), incomplete_(incomplete) {}
    PointTiming Timing() const override { return timing_; }
    std::unique_ptr<TrajectorySink> MakeSink(int, std::int32_t) override {
        // Takes the flag's value at the moment of creation, so a sink made by TakePoints is marked
        // as made after the run.
        return std::make_unique<Recording>(runEnded);
    }
    // Atomic because sinks may be made on the threads that run the passes.
    std::atomic<bool> runEnded{false};

protected:
    // The answer is the same for each sink, so one filled by a replay would be called incomplete
    // too; the test still expects to receive it.
    bool Complete(const Recording&) const override { return !incomplete_; }

private:
    PointTiming timing_;
    bool incomplete_;
};

// Compares exactly, since a replay repeats the same arithmetic. The sizes come first, which keeps
// the index within both vectors.
bool SamePoints(const std::vector<TrajectoryPoint>& a, const std::vector<TrajectoryPoint>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].T != b[i].T || a[i].Z != b[i].Z || a[i].V != b[i].V) return false;
    }
    return true;
}

TEST(PointRoute, TheAcceptedPassesPointsWhereverTheyGo) {
    const ModelParams params{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};
    const RunSettings settings{.Duration = 10, .Tolerance = 0.1};
    struct Case {
        PointTiming timing;
        bool fixed, incomplete, replayed;
    };
    // Streamed points are usable at once only for a fixed pass: while refining, it is not yet
    // known which pass will be accepted, so they have to come from a replay.
    const Case cases[] = {
        {.timing = PointTiming::Apart, .fixed = false, .incomplete = false, .replayed = false},
        {.timing = PointTiming::Apart, .fixed = false, .incomplete = true, .replayed = true},
        {.timing = PointTiming::Apart, .fixed = true, .incomplete = true, .replayed = true},
        {.timing = PointTiming::Streamed, .fixed = false, .incomplete = false, .replayed = true},
        {.timing = PointTiming::Streamed, .fixed = true, .incomplete = false, .replayed = false},
        {.timing = PointTiming::AfterTheResults, .fixed = false, .incomplete = false, .replayed = true},
        {.timing = PointTiming::AfterTheResults, .fixed = true, .incomplete = false, .replayed = true},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(static_cast<int>(c.timing)) + (c.fixed ? " fixed" : " refined") +
                                 (c.incomplete ? " incomplete" : "");
        Destination destination(c.timing, c.incomplete);
        PointRoute route(&destination);
        // 300 is not of the form 10 * 2^k, so it cannot be mistaken for a count that the
        // refinement reached by doubling.
        const std::int32_t stepCount =
            c.fixed ? route.RunFixed(params, settings, 300).StepCount : route.Refine(params, settings).StepCount;
        // Must lie between the run and TakePoints: set earlier, it would mark live sinks as
        // replayed; set later, it would miss the replay's sink.
        destination.runEnded = true;
        const std::unique_ptr<Recording> points = Destination::Own(route.TakePoints());
        ASSERT_TRUE(points) << name;
        // The reference is a replay made directly by the test, without the route. Its own flag and
        // finish count are not looked at.
        Recording replay(false);
        ReplayRun(params, settings, stepCount, replay);
        EXPECT_EQ(stepCount, c.fixed ? 300 : 1280) << name;
        EXPECT_EQ(points->madeAfterTheRun, c.replayed) << name;
        // Holds for a replaced sink as well: the one handed over has been finished exactly once,
        // whichever way it was filled.
        EXPECT_EQ(points->finished, 1) << name;
        EXPECT_TRUE(SamePoints(points->points, replay.points)) << name;
    }
    // Without a destination the points go nowhere.
    PointRoute nowhere;
    // The result must not depend on whether anyone wants the points.
    EXPECT_EQ(nowhere.Refine(params, settings).StepCount, 1280);
    EXPECT_EQ(nowhere.TakePoints(), nullptr);
}

}  // namespace
}  // namespace zevlon
