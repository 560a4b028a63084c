#include "numeric/shortest_double.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "numeric/shortest_double_table.h"

namespace zevlon {
namespace {

std::string Ours(double value) {
    char text[kShortestDoubleRoom];
    return {text, WriteShortestDouble(text, value)};
}

std::string Library(double value) {
    char text[64];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// ---------------------------------------------------------------------------
// The exact arithmetic behind the fast path
// ---------------------------------------------------------------------------

// An integer of up to 4096 bits, exact in MPFR.
class Exact {
public:
    Exact(std::uint64_t high, std::uint64_t low) {
        mpfr_init2(value_, 4096);
        mpfr_set_ui(value_, high, MPFR_RNDN);
        mpfr_mul_2ui(value_, value_, 64, MPFR_RNDN);
        mpfr_add_ui(value_, value_, low, MPFR_RNDN);
    }
    ~Exact() { mpfr_clear(value_); }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;
    mpfr_ptr get() { return value_; }

    // times 10^tens 2^twos, both not negative
    void Scale(int tens, int twos) {
        Exact power(0, 1);
        mpfr_ui_pow_ui(power.get(), 10, static_cast<unsigned>(tens), MPFR_RNDN);
        mpfr_mul(value_, value_, power.get(), MPFR_RNDN);
        mpfr_mul_2ui(value_, value_, static_cast<unsigned>(twos), MPFR_RNDN);
    }

private:
    mpfr_t value_;
};

// The sign of a * 10^tens - b * 2^twos, exactly: both sides are made integers.
int Compare(Exact& a, int tens, Exact& b, int twos) {
    a.Scale(std::max(tens, 0), std::max(-twos, 0));
    b.Scale(std::max(-tens, 0), std::max(twos, 0));
    return mpfr_cmp(a.get(), b.get());
}

int Compare(std::uint64_t a, int tens, std::uint64_t b, int twos) {
    Exact left(0, a), right(0, b);
    return Compare(left, tens, right, twos);
}

TEST(ShortestDoubleArithmetic, FixedPointLogarithmsAreExactFloors) {
    using namespace shortest_detail;
    for (int q = -1074; q <= 971; ++q) {
        const int k = FloorLog10OfPow2(q);
        ASSERT_TRUE(Compare(1, k, 1, q) <= 0 && Compare(1, k + 1, 1, q) > 0) << q;
        const int m = FloorLog10OfThreeQuartersPow2(q);  // of 3 * 2^(q - 2)
        ASSERT_TRUE(Compare(1, m, 3, q - 2) <= 0 && Compare(1, m + 1, 3, q - 2) > 0) << q;
        ASSERT_TRUE(-k >= kMinPowerOfTen && 2 - k <= kMaxPowerOfTen && -m >= kMinPowerOfTen) << q;
    }
    for (int e = kMinPowerOfTen; e <= kMaxPowerOfTen; ++e) {
        const int f = FloorLog2OfPow10(e);
        ASSERT_TRUE(Compare(1, e, 1, f) >= 0 && Compare(1, e, 1, f + 1) < 0) << e;
    }
}

// Each entry is floor(10^e 2^(127 - f)) + 1 with f = floor(log2 10^e): 128
// bits, its top bit set, just above the scaled power, which is an integer
// exactly for 0 <= e <= 55 (there the entry less one is the power itself).
TEST(ShortestDoubleArithmetic, TableHoldsTheScaledPowersOfTenRoundedUp) {
    using namespace shortest_detail;
    for (int e = kMinPowerOfTen; e <= kMaxPowerOfTen; ++e) {
        const ScaledPowerOfTen& g = kScaledPowersOfTen[e - kMinPowerOfTen];
        ASSERT_GE(g.High, std::uint64_t{1} << 63) << e;
        const int twos = 127 - FloorLog2OfPow10(e);
        // g - 1 <= 10^e 2^twos < g, compared as 10^e with (g - 1) 2^-twos and g 2^-twos.
        Exact one(0, 1), entry(g.High, g.Low);
        ASSERT_LT(Compare(one, e, entry, -twos), 0) << e;
        Exact alsoOne(0, 1), entryLessOne(g.High, g.Low);
        mpfr_sub_ui(entryLessOne.get(), entryLessOne.get(), 1, MPFR_RNDN);
        ASSERT_EQ(Compare(alsoOne, e, entryLessOne, -twos) == 0, e >= 0 && e <= 55) << e;
        Exact stillOne(0, 1), entryLessOneAgain(g.High, g.Low);
        mpfr_sub_ui(entryLessOneAgain.get(), entryLessOneAgain.get(), 1, MPFR_RNDN);
        ASSERT_GE(Compare(stillOne, e, entryLessOneAgain, -twos), 0) << e;
    }
}

// ---------------------------------------------------------------------------
// The text, against the library's
// ---------------------------------------------------------------------------

struct TextCase {
    double value;
    const char* text;
};

// Plain against scientific at equal lengths (plain wins) and one character
// apart, integers around 2^53 and beyond (written with all their own digits),
// the largest, smallest normal and subnormal values and their neighbours,
// powers of two (the interval narrower below), 17-digit values, and values
// exactly halfway between the two nearest shortest digit strings (even wins).
const TextCase kTextCases[] = {
    {0.0, "0"},
    {-0.0, "-0"},
    {1.0, "1"},
    {-1.0, "-1"},
    {0.1, "0.1"},
    {0.1 + 0.2, "0.30000000000000004"},
    {1.0 / 3, "0.3333333333333333"},
    {-2.0 / 3, "-0.6666666666666666"},
    {123456.7, "123456.7"},
    {100.0, "100"},
    {1e-3, "0.001"},
    {0.00012, "0.00012"},
    {0.000123, "0.000123"},
    {1e-4, "1e-04"},
    {0.00012345678901234567, "0.00012345678901234567"},
    {1.2345678901234567e-4, "0.00012345678901234567"},
    {1e-5, "1e-05"},
    {1e4, "10000"},
    {1e5, "1e+05"},
    {12300000.0, "12300000"},
    {1234000000.0, "1.234e+09"},
    {123456789012345.0, "123456789012345"},
    {1e15, "1e+15"},
    {1e16, "1e+16"},
    {1e21, "1e+21"},
    {1e22, "1e+22"},
    {1e23, "1e+23"},
    {1.5e300, "1.5e+300"},
    {-1.5e-300, "-1.5e-300"},
    {9007199254740991.0, "9007199254740991"},
    {9007199254740992.0, "9007199254740992"},
    {9007199254740994.0, "9007199254740994"},
    {0x1p60, "1152921504606846976"},
    {0x1p64, "18446744073709551616"},
    {0x1p70, "1180591620717411303424"},
    {0x1p73, "9.44473296573929e+21"},
    {12345678901234567890.0, "12345678901234567168"},
    {123456789012345678.0, "123456789012345680"},
    {DBL_MAX, "1.7976931348623157e+308"},
    {-DBL_MAX, "-1.7976931348623157e+308"},
    {DBL_MIN, "2.2250738585072014e-308"},
    {-DBL_MIN, "-2.2250738585072014e-308"},
    {std::nextafter(DBL_MIN, 0), "2.225073858507201e-308"},
    {std::nextafter(DBL_MIN, 1), "2.225073858507202e-308"},
    {DBL_TRUE_MIN, "5e-324"},
    {2 * DBL_TRUE_MIN, "1e-323"},
    {3 * DBL_TRUE_MIN, "1.5e-323"},
    {0x0.fffffffffffffp-1022, "2.225073858507201e-308"},
    {-0x0.0000000012345p-1022, "-3.684e-319"},
    {0x1p-24, "5.960464477539063e-08"},
    {0x1p100, "1.2676506002282294e+30"},
    {0x1p-1000, "9.332636185032189e-302"},
    {0x1p1023, "8.98846567431158e+307"},
    {0x1p-25, "2.9802322387695312e-08"},
    {0x1.2p-20, "1.0728836059570312e-06"},
    {0x1.46p-14, "7.772445678710938e-05"},
    {0x1.588p-11, "0.0006570816040039062"},
    {1e-300, "1e-300"},
    {1e-100, "1e-100"},
    {1e-99, "1e-99"},
    {std::nextafter(1e-100, 0.0), "9.999999999999999e-101"},
    {1e100, "1e+100"},
    {std::nextafter(1e100, 0.0), "9.999999999999998e+99"},
    {1e99, "1e+99"},
};

TEST(ShortestDouble, WritesTheLibrarysTextForEdgeCases) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Library(c.value), c.text);
        EXPECT_EQ(Ours(c.value), c.text);
    }
}

// Runs `count` values from `next` and expects the library's text for each;
// reports the first few that differ.
template <typename Next>
void ExpectLibraryText(int count, Next next) {
    int differences = 0;
    for (int i = 0; i < count && differences < 10; ++i) {
        const double value = next();
        const std::string ours = Ours(value);
        const std::string library = Library(value);
        if (ours != library) {
            ++differences;
            ADD_FAILURE() << std::hexfloat << value << ": " << ours << " instead of " << library;
        }
    }
}

TEST(ShortestDouble, WritesTheLibrarysTextForRandomBitPatterns) {
    std::mt19937_64 random(20261222);
    ExpectLibraryText(3'000'000, [&] { return std::bit_cast<double>(random()); });
}

// Each binary exponent with its extreme and random significands, both signs.
TEST(ShortestDouble, WritesTheLibrarysTextForEveryExponent) {
    std::mt19937_64 random(7);
    constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
    const std::uint64_t fixed[] = {0, 1, 2, kMantissa, kMantissa - 1, std::uint64_t{1} << 51};
    for (std::uint64_t field = 0; field < 2047; ++field) {
        std::size_t i = 0;
        ExpectLibraryText(2 * 200, [&] {
            const std::uint64_t mantissa = i / 2 < std::size(fixed) ? fixed[i / 2] : random() & kMantissa;
            const std::uint64_t sign = (i++ & 1) << 63;
            return std::bit_cast<double>(sign | field << 52 | mantissa);
        });
    }
}

// What trajectories hold: times i * h, heights and speeds of any sign over
// many orders of magnitude, and integers up to 2^75.
TEST(ShortestDouble, WritesTheLibrarysTextForTrajectoryValues) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> exponent(-12, 6);
    ExpectLibraryText(1'000'000, [&] {
        const double magnitude = std::pow(10.0, exponent(random));
        return random() & 1 ? -magnitude : magnitude;
    });
    const double step = 10.0 / 167772160;
    std::uint64_t i = 0;
    ExpectLibraryText(1'000'000, [&] { return static_cast<double>(i++ * 167) * step; });
    ExpectLibraryText(1'000'000, [&] {
        const std::uint64_t bits = random();
        return std::ldexp(static_cast<double>(bits >> (bits & 63)), static_cast<int>(bits >> 58) % 12);
    });
}

}  // namespace
}  // namespace zevlon
