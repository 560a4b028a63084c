// A slider's position and the value it writes, both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "inputs/slider_scale.h"
#include "numeric/number_text.h"

namespace zevlon {
namespace {

// Checks SliderValue and SliderPosition as inverses on sampled positions: the ends give the
// range's exact bounds, and the values between are short decimals that map back to their position.
TEST(SliderScale, PositionsGiveShortValuesThatMapBackToThemselves) {
    const SliderRange ranges[] = {{0, 1}, {-10, 10}, {0.5, 10}, {1e-8, 1e-6}};
    for (const SliderRange& range : ranges) {
        EXPECT_EQ(SliderValue(range, 0), range.Low);
        EXPECT_EQ(SliderValue(range, kSliderPositions), range.High);
        for (int position = 0; position <= kSliderPositions; position += 37)
            EXPECT_EQ(SliderPosition(range, SliderValue(range, position)), position) << range.Low << " " << position;
    }
    // The text a field gets is the decimal the step stands for.
    EXPECT_EQ(FloatToText(SliderValue({0, 1}, 300), ','), "0,3");
    // -10 + 20 * 515 / 1000 is 0.3, but in plain double arithmetic it comes out as
    // 0.3000000000000007, so the value has to be rounded to the step.
    EXPECT_EQ(FloatToText(SliderValue({-10, 10}, 515), ','), "0,3");
}

TEST(SliderScale, AValueOutsideTheRangeStandsAtAnEndAndABadRangeHasNoPosition) {
    EXPECT_EQ(SliderPosition({0, 1}, 5), kSliderPositions);
    EXPECT_EQ(SliderPosition({0, 1}, -5), 0);
    EXPECT_EQ(SliderPosition({0, 1}, std::nan("")), 0);
    const double inf = std::numeric_limits<double>::infinity();
    // The fourth range has finite ends, but its width of 3.4e308 overflows a double.
    const SliderRange bad[] = {{1, 1}, {2, 1}, {0, inf}, {-1.7e308, 1.7e308}, {std::nan(""), 1}};
    for (const SliderRange& range : bad) EXPECT_EQ(SliderPosition(range, 0.5), std::nullopt) << range.Low;
}

}  // namespace
}  // namespace zevlon
