// The earlier curves a chart keeps: bounded, lighter, in the order kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chart/earlier_curves.h"

namespace zevlon {
namespace {

PointStore Line(double from, double to, std::uint32_t rgb) {
    PointStore store(Thinning::Path);
    store.Add({from, from, rgb}, ValueOrder::Insertion);
    store.Add({to, -to, rgb}, ValueOrder::Insertion);
    return store;
}

TEST(EarlierCurvesTest, KeepsTheLastTwentyLighterWithTheirRanges) {
    EarlierCurves curves;
    // An empty store must not take up a place, or it would push out a real curve later.
    curves.Keep(PointStore(Thinning::Path));  // nothing to keep
    EXPECT_TRUE(curves.Empty());
    // Runs 0 to 24 are kept in turn. With room for twenty, run 5 ends up at index 0 and run 24,
    // whose second x is 25, at index 19.
    for (int run = 0; run < 25; ++run) curves.Keep(Line(run, run + 1, 0x0000FF));
    ASSERT_EQ(curves.Size(), EarlierCurves::kMaxCurves);
    // The oldest five went first.
    EXPECT_EQ(curves.Curve(0).Stored(0).x, 5);
    EXPECT_EQ(curves.Curve(19).Stored(1).x, 25);
    EXPECT_EQ(curves.Curve(0).Stored(0).rgb, 0x9999FFu);
    // Dereferencing needs at least one kept curve. The lowest y, -25, and the highest, 24, both
    // come from run 24.
    const Extent all = *curves.Bounds();
    EXPECT_EQ(all.minX, 5);
    EXPECT_EQ(all.maxX, 25);
    EXPECT_EQ(all.minY, -25);
    EXPECT_EQ(all.maxY, 24);
    EXPECT_LE(curves.AllocatedBytes(), EarlierCurves::kMaxCurves * EarlierCurves::kCurveCapacity * sizeof(ChartPoint));
    curves.Clear();
    EXPECT_FALSE(curves.Bounds().has_value());
}

// A long run keeps a bounded copy: its ends, its extremes, and only points
// it had, in their order.
TEST(EarlierCurvesTest, LongCurvesAreReducedOnAGrid) {
    for (const Thinning mode : {Thinning::Path, Thinning::TimeSeries}) {
        PointStore store(mode);
        const int n = 60000;
        for (int i = 0; i < n; ++i) {
            const double t = 40.0 * i / n;
            const double x = mode == Thinning::Path ? std::exp(-0.05 * t) * std::cos(7 * t) : t;
            store.Add({x, std::exp(-0.05 * t) * std::sin(7 * t), 0xFF0000}, ValueOrder::Insertion);
        }
        // The store may have thinned already, so the reduced curve is compared with what the store
        // still holds and not with the 60000 points added.
        const std::vector<ChartPoint> all = store.StoredPoints();
        // Without more points than the limit, nothing would have to be reduced and the checks
        // below would prove little.
        ASSERT_GT(all.size(), EarlierCurves::kCurvePoints);
        const std::vector<ChartPoint> kept = ReducedCurve(store, EarlierCurves::kCurvePoints);
        EXPECT_LE(kept.size(), EarlierCurves::kCurvePoints);
        // Guards against reducing too far: a copy of just the ends and extremes would meet the
        // upper limit too.
        EXPECT_GT(kept.size(), EarlierCurves::kCurvePoints / 8);
        EXPECT_EQ(kept.front().x, all.front().x);
        EXPECT_EQ(kept.back().y, all.back().y);
        // The position only moves forward, so one pass checks both membership and order. With A B
        // C D stored, A C is found, but after C a kept A runs to the end and fails.
        std::size_t at = 0;
        double lowest = kept.front().y, highest = kept.front().y;
        for (const ChartPoint& p : kept) {
            while (at < all.size() && (all[at].x != p.x || all[at].y != p.y)) ++at;
            ASSERT_LT(at, all.size()) << "not one of the curve's points, or out of order";
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
        }
        if (mode == Thinning::TimeSeries) {
            const auto [lo, hi] = std::minmax_element(
                all.begin(), all.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; });
            EXPECT_EQ(lowest, lo->y);
            EXPECT_EQ(highest, hi->y);
        }
        // Keeping a curve must apply the same reduction, so the stored count equals that of the
        // direct call.
        EarlierCurves curves;
        curves.Keep(store);
        EXPECT_EQ(curves.Curve(0).StoredCount(), kept.size());
    }
}

TEST(EarlierCurvesTest, LightenedTowardsWhite) {
    // Each channel moves 60 percent of the way to 255: 0 becomes 153, which is 0x99, and 255
    // stays. White is therefore unchanged and black turns grey.
    EXPECT_EQ(Lightened(0xFF0000), 0xFF9999u);
    EXPECT_EQ(Lightened(0xFFFFFF), 0xFFFFFFu);
    EXPECT_EQ(Lightened(0x000000), 0x999999u);
}

}  // namespace
}  // namespace zevlon
