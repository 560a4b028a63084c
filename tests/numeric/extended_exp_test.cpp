#include "numeric/extended_exp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "exp_oracle.h"

namespace zevlon {
namespace {

struct HardCase {
    Extended X;
    Extended Expected;
};

// Arguments whose true value lies within 2^-13 to 2^-67 of a unit from a
// rounding boundary, found with MPFR by scripts/generate_exp_hard_cases.cpp.
constexpr HardCase kHardCases[] = {
#include "extended_exp_hard_cases.inc"
};

Extended Reference(Extended x) {
    static testing::ExtendedExpOracle oracle;
    return oracle(x);
}

std::string Hex(Extended x) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", x);
    return text;
}

bool SameValue(Extended a, Extended b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// A random extended number in [lowest, highest] with all 64 mantissa bits
// random, not only the 53 a double would give.
Extended RandomIn(std::mt19937_64& random, Extended lowest, Extended highest) {
    const Extended unit =
        static_cast<Extended>(random() >> 11) * 0x1p-53L + static_cast<Extended>(random() >> 53) * 0x1p-64L;
    return lowest + (highest - lowest) * unit;
}

template <typename Exp>
void ExpectCorrectlyRounded(Exp exp, Extended lowest, Extended highest, int count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    int mismatches = 0;
    for (int i = 0; i < count; ++i) {
        const Extended x = RandomIn(random, lowest, highest);
        const Extended got = exp(x);
        const Extended expected = Reference(x);
        if (!SameValue(got, expected) && ++mismatches <= 5) {
            ADD_FAILURE() << "exp(" << Hex(x) << ") = " << Hex(got) << ", expected " << Hex(expected);
        }
    }
    EXPECT_EQ(mismatches, 0) << "in [" << Hex(lowest) << ", " << Hex(highest) << "]";
}

struct Range {
    Extended Lowest;
    Extended Highest;
};

// The model's usual arguments, the whole range of finite results, arguments
// so small that the result is 1 plus a few units, and the edges where the
// result overflows or becomes subnormal. About 1 in 400 of these calls is
// decided by the precise path and 1 in 10^4 by quadruple precision, so a
// wrong hand-over shows up as a mismatch.
constexpr Range kRanges[] = {
    {-5, 1},          {-800, 800},      {-11300, 11355},  {-0x1p-40L, 0x1p-40L},  {-0x1p-62L, 0x1p-62L},
    {11355, 11357.5}, {-11410, -11290}, {-11400, -11355}, {-11355.2L, -11354.9L},
};

// Each case lies so close to a boundary that the fast path hands over, and
// most of them the precise path too; the subnormal ones were rounded twice.
TEST(ExtendedExp, IsCorrectlyRoundedOnHardCases) {
    for (const HardCase& hard : kHardCases) {
        EXPECT_TRUE(SameValue(Reference(hard.X), hard.Expected)) << "the table disagrees with MPFR at " << Hex(hard.X);
        EXPECT_TRUE(SameValue(ExtendedExp(hard.X), hard.Expected))
            << "exp(" << Hex(hard.X) << ") = " << Hex(ExtendedExp(hard.X)) << ", expected " << Hex(hard.Expected);
    }
}

TEST(ExtendedExp, IsCorrectlyRoundedOnRandomArguments) {
    std::uint64_t seed = 1;
    for (const Range& range : kRanges) {
        ExpectCorrectlyRounded([](Extended x) { return ExtendedExp(x); }, range.Lowest, range.Highest, 200000, seed++);
    }
}

// The table index may come from the caller's estimate of x 512/ln2: one
// that misses by up to 2^-20 (k may then be the neighbour of the nearest)
// changes no result, and one that misses altogether costs a slow call only.
TEST(ExtendedExp, IsCorrectlyRoundedWithAnEstimatedTableIndex) {
    const Extended steps = exp_detail::kTableStepsPerUnit;
    for (Extended miss : {0.0L, 0x1p-20L, -0x1p-20L, 0.75L, -3.0L, 1e6L}) {
        ExpectCorrectlyRounded([&](Extended x) { return ExtendedExp(x, x * steps + miss); }, -5, 1, 20000, 21);
        ExpectCorrectlyRounded([&](Extended x) { return ExtendedExp(x, x * steps + miss); }, exp_detail::kFastLowest,
                               exp_detail::kFastHighest, 20000, 22);
    }
    for (const HardCase& hard : kHardCases) {
        EXPECT_TRUE(SameValue(ExtendedExp(hard.X, hard.X * steps + 0x1p-20L), hard.Expected)) << Hex(hard.X);
    }
}

// The path that takes over near rounding boundaries must be right on its
// own, everywhere the fast path can hand over to it.
TEST(ExtendedExp, PrecisePathIsCorrectlyRoundedOnItsOwn) {
    ExpectCorrectlyRounded([](Extended x) { return exp_detail::ExpNearBoundary(x); }, -5, 1, 200000, 11);
    ExpectCorrectlyRounded([](Extended x) { return exp_detail::ExpNearBoundary(x); }, exp_detail::kFastLowest,
                           exp_detail::kFastHighest, 200000, 12);
}

TEST(ExtendedExp, SpecialAndBoundaryArguments) {
    constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
    const Extended ln2 = 0xB17217F7D1CF79ACp-64L;
    const Extended cases[] = {
        0,
        -0.0L,
        0x1p-65L,
        -0x1p-65L,
        0x1p-64L,
        -0x1p-64L,
        0x1p-63L,
        -0x1p-66L,
        ln2,
        -ln2,
        64 * ln2,
        -64 * ln2,
        16381 * ln2,
        -16381 * ln2,  // results near powers of two
        exp_detail::kFastLowest,
        exp_detail::kFastHighest,
        // where the result overflows, becomes subnormal, and rounds to 0
        11356.523406294143949492L,
        -11355.137111933024058873L,
        -11399.498531488860558676L,
        -11400,
        -11400.5L,
        // quadruple precision rounds these to the midpoint 2^-16446 and then to 0
        -0xb21dfe7f09e2baa8p-50L,
        -0xb21dfe7f09e2baa9p-50L,
        1e-4000L,
        -1e-4000L,
        LDBL_MAX,
        -LDBL_MAX,
        kInf,
        -kInf,
    };
    for (Extended x : cases) {
        for (Extended near : {std::nextafter(x, -kInf), x, std::nextafter(x, kInf)}) {
            EXPECT_TRUE(SameValue(ExtendedExp(near), Reference(near))) << Hex(near);
        }
    }
    EXPECT_EQ(ExtendedExp(0), 1);
    EXPECT_EQ(ExtendedExp(-kInf), 0);
    EXPECT_EQ(ExtendedExp(kInf), kInf);
    EXPECT_TRUE(std::isnan(ExtendedExp(std::numeric_limits<Extended>::quiet_NaN())));
    EXPECT_EQ(ExtendedExp(11357), kInf);
    EXPECT_EQ(ExtendedExp(-0xb21dfe7f09e2baa8p-50L), 0x1p-16445L);
    EXPECT_GT(ExtendedExp(11356.52L), 1e4932L);
}

}  // namespace
}  // namespace zevlon
