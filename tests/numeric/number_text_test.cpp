#include "numeric/number_text.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "numeric/math_errors.h"

namespace zevlon {
namespace {

// ---------------------------------------------------------------------------
// Text to number
// ---------------------------------------------------------------------------

enum class Outcome { Value, ConvertError, Overflow };

struct ReadCase {
    std::string text;
    char separator;
    Outcome outcome;
    double value = 0;  // for Outcome::Value, compared bit for bit (signed zeros too)
};

// Test names carry the text: tabs are spelled out and long digit runs shortened.
void PrintTo(const ReadCase& c, std::ostream* os) {
    // GoogleTest finds this overload by argument type. A row of 400 zeros and "1,5" prints 24
    // zeros and then "...(403 chars)".
    constexpr std::size_t kShown = 24;
    *os << '"';
    for (const char ch : c.text.substr(0, kShown)) {
        if (ch == '\t')
            *os << "\\t";
        else
            *os << ch;
    }
    if (c.text.size() > kShown) *os << "...(" << c.text.size() << " chars)";
    *os << "\" with '" << c.separator << "'";
}

ReadCase Reads(std::string text, char separator, double value) {
    return {std::move(text), separator, Outcome::Value, value};
}
// The value is left out here and in Overflows, so it takes its default of 0; the test body never
// looks at it for these outcomes.
ReadCase Rejects(std::string text, char separator) { return {std::move(text), separator, Outcome::ConvertError}; }
ReadCase Overflows(std::string text, char separator) { return {std::move(text), separator, Outcome::Overflow}; }

// Comparing with == would accept 0.0 where -0.0 is due, and would never accept a NaN.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class TextToFloatTest : public testing::TestWithParam<ReadCase> {};

// Checks that reading fails with exactly the failure type and message given.
template <class Failure>
void ExpectFailure(const ReadCase& c, const std::string& message) {
    // An exception of another type is not caught here; it leaves the test body, and GoogleTest
    // reports that as a failure. Returning a number is a failure too, and the number is shown.
    try {
        const double read = TextToFloat(c.text, c.separator);
        ADD_FAILURE() << "read as " << read;
    } catch (const Failure& e) {
        EXPECT_EQ(e.what(), message);
    }
}

TEST_P(TextToFloatTest, FollowsTheReadingRule) {
    const ReadCase& c = GetParam();
    switch (c.outcome) {
        case Outcome::Value: {
            const double read = TextToFloat(c.text, c.separator);
            EXPECT_TRUE(SameBits(read, c.value)) << read << " instead of " << c.value;
            break;
        }
        case Outcome::ConvertError:
            // The message quotes the text as it was passed, blanks included: three spaces give "'
            // ' is not a valid floating point value". The overflow message below quotes nothing.
            ExpectFailure<NumberTextError>(c, "'" + c.text + "' is not a valid floating point value");
            break;
        case Outcome::Overflow:
            ExpectFailure<OverflowError>(c, "Floating point overflow");
            break;
    }
}

const double kDenormMin = std::numeric_limits<double>::denorm_min();

// Spaces around the number are skipped, tabs are not. A separator with no digits on either side
// counts as zero, so "," reads as 0 and "-," as -0.0, while a lone sign is refused. An exponent
// letter without digits means exponent 0 ("2e-" is 2), but an exponent needs a mantissa before it,
// so "E5" is refused. Only the given separator is accepted, and grouping is not.
INSTANTIATE_TEST_SUITE_P(
    Grammar, TextToFloatTest,
    testing::Values(Reads(" 0,5 ", ',', 0.5), Reads("0.5", '.', 0.5), Reads("  +1,5E2", ',', 150),
                    Reads("-2,5e-1", ',', -0.25), Reads("5,", ',', 5), Reads(",5", ',', 0.5), Reads(",", ',', 0),
                    Reads(".", '.', 0), Reads("-,", ',', -0.0), Reads("-0", ',', -0.0), Reads(",E7", ',', 0),
                    Reads("1e", ',', 1), Reads("1E+", ',', 1), Reads("2e-", ',', 2), Reads("0,1", ',', 0.1),
                    Reads("0.1", '.', 0.1), Reads("12e+03", '.', 12000), Rejects("0.5", ','), Rejects("0,5", '.'),
                    Rejects("", ','), Rejects("   ", ','), Rejects("\t1", ','), Rejects("1\t", ','), Rejects("+", ','),
                    Rejects("-", ','), Rejects("- 1", ','), Rejects("+-1", ','), Rejects("1 000", ','),
                    Rejects("1,2,3", ','), Rejects("1.000,5", ','), Rejects("E5", ','), Rejects("1e 5", ','),
                    Rejects("1E5E5", ','), Rejects("1E++5", ','), Rejects("inf", '.'), Rejects("nan", '.'),
                    Rejects("0x10", '.'), Rejects("1 ,5", ',')));

// The upper end has two limits. 1,1E4932 still fits an extended number, whose largest is about
// 1,19E4932, and fails only as a double: overflow. 1,2E4932 does not fit even that and is refused
// as invalid text. Too small a number is no failure but a zero that keeps its sign. The 21-digit
// exponents exceed a 64-bit integer, and a zero mantissa gives 0 even with one of them.
INSTANTIATE_TEST_SUITE_P(
    Range, TextToFloatTest,
    testing::Values(Overflows("1E400", ','), Overflows("-1E400", ','), Overflows("1,1E4932", ','),
                    Reads("1E-400", ',', 0), Reads("-1E-400", ',', -0.0), Reads("1E-5000", ',', 0),
                    Reads("4,9406564584124654E-324", ',', kDenormMin), Reads("2,2250738585072014E-308", ',', DBL_MIN),
                    Reads("1,7976931348623157E308", ',', DBL_MAX), Rejects("1,2E4932", ','), Rejects("1E5000", ','),
                    Rejects("-1E5000", ','), Rejects("1E999999999999999999999", ','),
                    Reads("1E-999999999999999999999", ',', 0), Reads("0,0E999999999999999999999", ',', 0)));

// Digit strings far longer than any precision: leading zeros, zeros that the
// exponent cancels, and a fraction whose every digit counts.
INSTANTIATE_TEST_SUITE_P(LongDigits, TextToFloatTest,
                         testing::Values(Reads(std::string(400, '0') + "1,5", ',', 1.5),
                                         Reads("0," + std::string(399, '0') + "1E400", ',', 1),
                                         Reads("1" + std::string(400, '0') + "E-400", ',', 1),
                                         Reads("0," + std::string(1000, '3'), ',', 1.0 / 3),
                                         Reads("1E-" + std::string(30, '0') + "3", ',', 0.001)));

// The value is rounded to extended precision before it is stored, so a text
// just above the midpoint of two doubles, but closer than half an extended
// step to it, rounds twice and lands on the even neighbour.
TEST(TextToFloat, RoundsToExtendedBeforeStoring) {
    // The seven digits appended below add 1e-60, far less than half an extended step at 1 (2^-64,
    // about 5.4e-20). The extended value is therefore the midpoint again, and the tie goes to the
    // even 1.0; rounding once would give 1 + 2^-52.
    const std::string midpoint = "1,00000000000000011102230246251565404236316680908203125";  // 1 + 2^-53
    EXPECT_EQ(TextToFloat(midpoint, ','), 1.0);
    EXPECT_EQ(TextToFloat(midpoint + "0000001", ','), 1.0);
    EXPECT_EQ(TextToFloat("1,0000000000000002", ','), 1.0 + DBL_EPSILON);
}

// The program runs with the overflow, division and invalid-operation traps
// enabled; reading a number beyond either end of the extended range must still
// be an ordinary failure or zero, not a trap.
TEST(TextToFloat, RangeEndsDoNotTrapWhenFaultsAreUnmasked) {
    const int traps = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
    feenableexcept(traps);
    EXPECT_THROW(TextToFloat("1,2E4932", ','), NumberTextError);
    // 1E-4940 is a subnormal extended number, nonzero until it is stored as a double. The result
    // is kept and compared only after the traps are off, so that the check itself runs without
    // them.
    const double tiny = TextToFloat("1E-4940", ',');
    fedisableexcept(traps);
    EXPECT_EQ(tiny, 0);
}

// ---------------------------------------------------------------------------
// Number to text
// ---------------------------------------------------------------------------

struct WriteCase {
    double value;
    char separator;
    std::string text;
};

// Shortest text tells apart rows that FloatToText would print alike, since that keeps only 15
// digits.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << ShortestText(c.value) << " with '" << c.separator << "'"; }

class FloatToTextTest : public testing::TestWithParam<WriteCase> {};

TEST_P(FloatToTextTest, WritesGeneralFormat) {
    EXPECT_EQ(FloatToText(GetParam().value, GetParam().separator), GetParam().text);
}

// At most 15 significant digits are written, without trailing zeros. Plain notation reaches down
// to 0,0001 and ends before 1E15; exponents carry neither a plus sign nor padding. Unlike reading,
// writing drops the sign of -0.0.
INSTANTIATE_TEST_SUITE_P(
    Notation, FloatToTextTest,
    testing::Values(WriteCase{0.25, ',', "0,25"}, WriteCase{0.0078125, ',', "0,0078125"},
                    WriteCase{0.0001, ',', "0,0001"}, WriteCase{0.00001, ',', "1E-5"},
                    WriteCase{6.103515625e-5, ',', "6,103515625E-5"}, WriteCase{1.0 / 3, ',', "0,333333333333333"},
                    WriteCase{1e15, ',', "1E15"}, WriteCase{100, ',', "100"}, WriteCase{1.5, '.', "1.5"},
                    WriteCase{-0.25, ',', "-0,25"}, WriteCase{-1e-300, ',', "-1E-300"}, WriteCase{0, ',', "0"},
                    WriteCase{-0.0, ',', "0"}, WriteCase{123456789012345678.0, ',', "1,23456789012346E17"},
                    WriteCase{DBL_MAX, ',', "1,79769313486232E308"},
                    WriteCase{std::numeric_limits<double>::denorm_min(), ',', "4,94065645841247E-324"},
                    WriteCase{std::numeric_limits<double>::infinity(), ',', "INF"},
                    WriteCase{-std::numeric_limits<double>::infinity(), ',', "-INF"},
                    WriteCase{std::numeric_limits<double>::quiet_NaN(), ',', "NAN"}));

// Rounding works on the exact decimal expansion, half away from zero, and the
// notation is chosen after rounding.
INSTANTIATE_TEST_SUITE_P(
    Rounding, FloatToTextTest,
    testing::Values(WriteCase{999999999999999.4, ',', "999999999999999"}, WriteCase{999999999999999.5, ',', "1E15"},
                    WriteCase{1000000000000005.0, ',', "1,00000000000001E15"},
                    WriteCase{1000000000000004.0, ',', "1E15"},
                    WriteCase{2.421072493769445, ',', "2,42107249376944"},  // exactly 2.4210724937694449998…
                    WriteCase{9.999999999999999e-5, ',', "0,0001"},
                    WriteCase{9.99999999999999e-5, ',', "9,99999999999999E-5"}));

// ---------------------------------------------------------------------------
// Shortest text and messages
// ---------------------------------------------------------------------------

// A separator of several bytes in UTF-8 (the Arabic decimal separator).
TEST(NumberText, ASeparatorOutsideAscii) {
    const std::string arabic = "\u066B";
    EXPECT_EQ(TextToFloat("0" + arabic + "1", arabic), 0.1);
    EXPECT_EQ(TextToFloat(arabic + "5E1", arabic), 5);
    EXPECT_EQ(FloatToText(6.103515625e-5, arabic), "6" + arabic + "103515625E-5");
    EXPECT_EQ(FloatToText(-0.0078125, arabic), "-0" + arabic + "0078125");
    // The last text ends in 0xD9, the first of the separator's two bytes (0xD9 0xAB): half a
    // separator must not pass for a whole one.
    for (const std::string& text : std::vector<std::string>{"0,1", "0.1", "0" + arabic + "1" + arabic + "2", "0\xd9"}) {
        EXPECT_THROW(TextToFloat(text, arabic), NumberTextError) << text;
    }
}

// Through both readers; where they differ, see shortest_double_test.cpp.
TEST(ShortestText, ReadsBackToTheSameDouble) {
    for (const double value : {0.1, 1.0 / 3, -1e-300, 0.0078125, 1e22, DBL_MAX, DBL_MIN,
                               std::numeric_limits<double>::denorm_min(), 0x1.bfe2e6ea85447p-1}) {
        const std::string text = ShortestText(value);
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, value) << text;
        EXPECT_EQ(TextToFloat(text, '.'), value) << text;
    }
    EXPECT_EQ(ShortestText(0.1), "0.1");
    EXPECT_EQ(ShortestText(-2.5), "-2.5");
}

// The last byte is compared with '.', 0x2E, as an unsigned number. As a signed char, the final
// byte of a Cyrillic letter would be negative, count as lower and get no period.
TEST(MessageWithPeriod, AppendsUnlessTheLastCodeIsAPeriodOrLower) {
    EXPECT_EQ(MessageWithPeriod("Floating point overflow"), "Floating point overflow.");
    EXPECT_EQ(MessageWithPeriod("'' is not a valid floating point value"), "'' is not a valid floating point value.");
    EXPECT_EQ(MessageWithPeriod(""), "");
    EXPECT_EQ(MessageWithPeriod("done."), "done.");
    EXPECT_EQ(MessageWithPeriod("what?!"), "what?!");   // '!' is 0x21
    EXPECT_EQ(MessageWithPeriod("a-"), "a-");           // 0x2D
    EXPECT_EQ(MessageWithPeriod("a/"), "a/.");          // 0x2F, just above '.'
    EXPECT_EQ(MessageWithPeriod("ошибка"), "ошибка.");  // last byte of a Cyrillic letter is >= 0x80
}

}  // namespace
}  // namespace zevlon
