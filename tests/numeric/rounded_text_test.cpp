// Numbers rounded for a table read at a glance.
#include "numeric/rounded_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace zevlon {
namespace {

// The expected notation depends on the decimal exponent: 0.00012345 stays plain at -4, 6.56e-05
// does not, and 123456.7 at 4 digits turns scientific.
TEST(RoundedText, RoundsToTheSignificantDigitsAsked) {
    const struct {
        double value;
        // An upper limit, since trailing zeros are dropped: 0.99996 at 4 digits rounds to 1.000
        // and is written "1".
        int digits;
        const char* text;
    } cases[] = {
        {12.902722936683084, 4, "12.9"},
        {3.9999618530273438, 4, "4"},
        {0.99996, 4, "1"},
        {1.0004999, 4, "1"},
        {1.00051, 4, "1.001"},
        {6.560265059707415e-05, 3, "6.56e-05"},
        {-6.560265059707415e-05, 3, "-6.56e-05"},
        {0.00012345, 3, "0.000123"},
        {123456.7, 4, "1.235e+05"},
        {2.5e-17, 3, "2.5e-17"},
        {0.0, 4, "0"},
        {std::numeric_limits<double>::max(), 3, "1.8e+308"},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundedText(c.value, c.digits), c.text) << c.value;
}

}  // namespace
}  // namespace zevlon
