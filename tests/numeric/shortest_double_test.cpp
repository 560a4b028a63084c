#include "numeric/shortest_double.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "numeric/number_text.h"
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

// ---------------------------------------------------------------------------
// Where the library's text reads back one unit off through TextToFloat
// ---------------------------------------------------------------------------

bool ReadsBackThroughBoth(const std::string& text, double value) {
    double once = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), once);
    return error == std::errc() && end == text.data() + text.size() && once == value && TextToFloat(text, '.') == value;
}

// The `count` significant digits nearest `magnitude` as the library rounds
// them, and its two neighbours of as many digits, as "<digits>e<exponent>".
std::vector<std::string> NearestTexts(double magnitude, int count) {
    char text[64];
    const char* end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, count - 1).ptr;
    std::string digits;
    const char* e = std::find(static_cast<const char*>(text), end, 'e');
    for (const char* c = text; c < e; ++c)
        if (*c != '.') digits += *c;
    int exponent = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);
    exponent -= count - 1;
    const std::uint64_t nearest = std::stoull(digits);
    std::vector<std::string> texts;
    for (const std::uint64_t d : {nearest, nearest - 1, nearest + 1})
        texts.push_back(std::to_string(d) + "e" + std::to_string(exponent));
    return texts;
}

// A text's significant digits, without leading and trailing zeros, and the
// power of ten of the first: "0.0250" is {"25", -2}.
std::pair<std::string, int> Significant(std::string_view text) {
    const std::size_t e = text.find('e');
    int exponent = 0;
    if (e != std::string_view::npos) {
        const std::size_t from = text[e + 1] == '+' ? e + 2 : e + 1;
        std::from_chars(text.data() + from, text.data() + text.size(), exponent);
    }
    const std::string_view mantissa = text.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    std::string digits;
    int integerDigits = 0;
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] < '0' || mantissa[i] > '9') continue;
        if (digits.empty() && mantissa[i] == '0') {
            if (i > point) --integerDigits;
            continue;
        }
        digits += mantissa[i];
        if (i < point) ++integerDigits;
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits, exponent + integerDigits - 1};
}

int SignificantDigits(std::string_view text) { return static_cast<int>(Significant(text).first.size()); }

// Why `ours` is not the text of `value` whose library text `library`
// TextToFloat reads off, or "": ours must read back through both readers and
// be the nearest of the fewest digits that do. An integer beyond 2^53 in
// plain notation has all its own digits, exact.
std::string WhyNotTheText(double value, const std::string& ours, const std::string& library) {
    if (!ReadsBackThroughBoth(ours, value)) return "does not read back through both readers";
    const double magnitude = std::fabs(value);
    if (ours.find_first_of(".e") == std::string::npos && magnitude >= 0x1p53) return "";
    const int digits = SignificantDigits(ours);
    for (int count = SignificantDigits(library); count < digits; ++count) {
        for (const std::string& shorter : NearestTexts(magnitude, count))
            if (ReadsBackThroughBoth(shorter, magnitude)) return shorter + " reads back and is shorter";
    }
    const std::string nearest = NearestTexts(magnitude, digits).front();
    if (SignificantDigits(nearest) == digits && Significant(nearest) != Significant(ours) &&
        ReadsBackThroughBoth(nearest, magnitude)) {
        return nearest + " reads back and is nearer";
    }
    return "";
}

// Runs `count` values from `next`: each text is the library's where
// TextToFloat reads that back (and the same as ShortestText's), and otherwise
// the nearest of the fewest digits that both readers read back. Reports the
// first few that are not; returns how many differ from the library's.
template <typename Next>
int ExpectTextsThatReadBack(int count, Next next) {
    int faults = 0;
    int changed = 0;
    for (int i = 0; i < count && faults < 10; ++i) {
        const double value = next();
        const std::string ours = Ours(value);
        const std::string library = Library(value);
        std::string fault;
        if (ours != ShortestText(value)) fault = "ShortestText differs";
        if (!std::isfinite(value) || TextToFloat(library, '.') == value) {
            if (ours != library) fault = "the library's text " + library + " reads back";
        } else {
            ++changed;
            if (ours == library) fault = "TextToFloat reads it off";
            if (fault.empty()) fault = WhyNotTheText(value, ours, library);
        }
        if (!fault.empty()) {
            ++faults;
            ADD_FAILURE() << std::hexfloat << value << ": " << ours << ": " << fault;
        }
    }
    return changed;
}

void PrintChanged(int changed, int count, const char* values) {
    std::printf("[ changed  ] %d of %d texts (%s) differ from std::to_chars's\n", changed, count, values);
}

// Found by reading random doubles and random short decimal texts with both
// readers (the short ones: where they differ, the double the correctly
// rounded one gives), checked with exact rational arithmetic. Each pair: the
// library's text, which TextToFloat reads one unit off, and ours. The fewest
// digits both readers read back are never as few: the nearest of those digits
// is the library's, and any other lies farther out.
struct ChangedCase {
    double value;
    const char* library;
    const char* ours;
};

const ChangedCase kChangedCases[] = {
    {0x1.d5b5874da170bp+17, "240491.0570565987", "240491.05705659869"},
    {0x1.3fbb3c36de4e9p+19, "654809.881697801", "654809.8816978011"},
    {0x1.9d22b52affbcbp+18, "423050.830749449", "423050.83074944903"},
    {0x1.bfe2e6ea85447p-1, "0.874778", "0.8747779999999999"},
    {0x1.31b5afa4c8ccbp-8, "0.00466476", "0.0046647599999999996"},
    {0x1.ffeebfc8b81b5p-36, "2.91e-11", "2.9099999999999998e-11"},
    {0x1.0d8af1cfd559bp-18, "4.0165e-06", "4.0165000000000004e-06"},
    {-0x1.32991d56dbddfp+292, "-9.5298975827877e+87", "-9.529897582787699e+87"},
    {0x1.86157318e27f5p+858, "2.928560599255e+258", "2.9285605992550002e+258"},
    {0x0.aa2629bf9c5cdp-1022, "1.478883819486977e-308", "1.4788838194869768e-308"},  // subnormal
    // 22 characters either way with the longer digits: plain wins, and an
    // integer beyond 2^53 is written with all its own digits.
    {-0x1.54b78489ab27dp+71, "-3.142558415417657e+21", "-3142558415417657262080"},
};

TEST(ShortestDouble, WritesTextsThatTheProgramsReadBackWhereTheLibrarysAreReadOff) {
    for (const ChangedCase& c : kChangedCases) {
        SCOPED_TRACE(c.library);
        EXPECT_EQ(Library(c.value), c.library);
        EXPECT_NE(TextToFloat(c.library, '.'), c.value);
        EXPECT_EQ(Ours(c.value), c.ours);
        EXPECT_EQ(ShortestText(c.value), c.ours);
        EXPECT_EQ(ShortestDisplayText(c.value), c.library);
        EXPECT_EQ(WhyNotTheText(c.value, c.ours, c.library), "");
    }
}

// The slow path reads in the default rounding mode, whatever the caller's.
TEST(ShortestDouble, WritesTheSameTextsInAnyRoundingMode) {
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (const ChangedCase& c : kChangedCases) EXPECT_EQ(Ours(c.value), c.ours) << mode;
        std::fesetround(FE_TONEAREST);
    }
}

TEST(ShortestDouble, WritesTextsThatReadBackForRandomBitPatterns) {
    std::mt19937_64 random(20261222);
    constexpr int kCount = 3'000'000;
    PrintChanged(ExpectTextsThatReadBack(kCount, [&] { return std::bit_cast<double>(random()); }), kCount,
                 "random bit patterns");
}

// Each binary exponent with its extreme and random significands, both signs.
TEST(ShortestDouble, WritesTextsThatReadBackForEveryExponent) {
    std::mt19937_64 random(7);
    constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
    const std::uint64_t fixed[] = {0, 1, 2, kMantissa, kMantissa - 1, std::uint64_t{1} << 51};
    for (std::uint64_t field = 0; field < 2047; ++field) {
        std::size_t i = 0;
        ExpectTextsThatReadBack(2 * 200, [&] {
            const std::uint64_t mantissa = i / 2 < std::size(fixed) ? fixed[i / 2] : random() & kMantissa;
            const std::uint64_t sign = (i++ & 1) << 63;
            return std::bit_cast<double>(sign | field << 52 | mantissa);
        });
    }
}

// What trajectories hold: times i * h, heights and speeds of any sign over
// many orders of magnitude, and integers up to 2^75; and the doubles of the
// range the fields' values mostly lie in.
TEST(ShortestDouble, WritesTextsThatReadBackForTrajectoryValues) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> exponent(-12, 6);
    ExpectTextsThatReadBack(1'000'000, [&] {
        const double magnitude = std::pow(10.0, exponent(random));
        return random() & 1 ? -magnitude : magnitude;
    });
    const double step = 10.0 / 167772160;
    std::uint64_t i = 0;
    ExpectTextsThatReadBack(1'000'000, [&] { return static_cast<double>(i++ * 167) * step; });
    ExpectTextsThatReadBack(1'000'000, [&] {
        const std::uint64_t bits = random();
        return std::ldexp(static_cast<double>(bits >> (bits & 63)), static_cast<int>(bits >> 58) % 12);
    });
    std::uniform_real_distribution<double> fieldRange(1e-6, 1e6);
    constexpr int kCount = 1'000'000;
    PrintChanged(ExpectTextsThatReadBack(kCount, [&] { return fieldRange(random); }), kCount, "uniform in [1E-6, 1E6]");
}

}  // namespace
}  // namespace zevlon
