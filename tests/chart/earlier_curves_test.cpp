// The earlier curves a chart keeps: bounded, lighter, in the order kept.
#include <gtest/gtest.h>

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
    curves.Keep(PointStore(Thinning::Path));  // nothing to keep
    EXPECT_TRUE(curves.Empty());
    for (int run = 0; run < 25; ++run) curves.Keep(Line(run, run + 1, 0x0000FF));
    ASSERT_EQ(curves.Size(), EarlierCurves::kMaxCurves);
    // The oldest five went first.
    EXPECT_EQ(curves.Curve(0).Stored(0).x, 5);
    EXPECT_EQ(curves.Curve(19).Stored(1).x, 25);
    EXPECT_EQ(curves.Curve(0).Stored(0).rgb, 0x9999FFu);
    const Extent all = *curves.Bounds();
    EXPECT_EQ(all.minX, 5);
    EXPECT_EQ(all.maxX, 25);
    EXPECT_EQ(all.minY, -25);
    EXPECT_EQ(all.maxY, 24);
    EXPECT_LE(curves.AllocatedBytes(), EarlierCurves::kMaxCurves * EarlierCurves::kCurveCapacity * sizeof(ChartPoint));
    curves.Clear();
    EXPECT_FALSE(curves.Bounds().has_value());
}

TEST(EarlierCurvesTest, LightenedTowardsWhite) {
    EXPECT_EQ(Lightened(0xFF0000), 0xFF9999u);
    EXPECT_EQ(Lightened(0xFFFFFF), 0xFFFFFFu);
    EXPECT_EQ(Lightened(0x000000), 0x999999u);
}

}  // namespace
}  // namespace zevlon
