// A wheel notch's next text for a field's text: the typed digits stepped, the
// rest of the text as typed, and texts that do not read left alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "inputs/field_nudge.h"

namespace zevlon {
namespace {

// Runs tables of field texts through NudgedFieldText, with ExpectNudges as the one loop that the
// tests share. A row gives the text, the direction, the step size and the new text, or nothing
// where no step is possible. The separator falls back to a comma, so just the rows that need
// another one name it.
struct NudgeCase {
    const char* text;
    NudgeDirection direction;
    NudgeSize size;
    std::optional<std::string> expected;  // nothing: left unchanged
    const char* separator = ",";
};

constexpr auto kUp = NudgeDirection::Up;
constexpr auto kDown = NudgeDirection::Down;
constexpr auto kUnit = NudgeSize::Unit;
constexpr auto kCoarse = NudgeSize::Coarse;
constexpr auto kFine = NudgeSize::Fine;

void ExpectNudges(const std::vector<NudgeCase>& cases) {
    // The text goes into the failure message because one EXPECT_EQ serves the whole table.
    for (const NudgeCase& c : cases)
        EXPECT_EQ(NudgedFieldText(c.text, c.separator, c.direction, c.size), c.expected) << c.text;
}

// The step is one unit of the last typed decimal, so "0,10" gives "0,11" and not "0,2". Typed
// zeros keep their width: "010" goes down to "009".
TEST(FieldNudge, StepsTheLastTypedDigit) {
    const std::vector<NudgeCase> cases = {
        {"0,1", kUp, kUnit, "0,2"},       {"0,9", kUp, kUnit, "1,0"},
        {"1,0", kDown, kUnit, "0,9"},     {"0,10", kUp, kUnit, "0,11"},
        {"10", kDown, kUnit, "9"},        {"99", kUp, kUnit, "100"},
        {"007", kUp, kUnit, "008"},       {"010", kDown, kUnit, "009"},
        {",5", kUp, kUnit, ",6"},         {"1,", kUp, kUnit, "2,"},
        {"0.1", kUp, kUnit, "0.2", "."},  {"0٫1", kUp, kUnit, "0٫2", "٫"},  // a separator of two bytes
        {"  0,1 ", kUp, kUnit, "  0,2 "}, {"+0,1", kUp, kUnit, "+0,2"},
    };
    ExpectNudges(cases);
}

// Coarse is ten units of the last digit, fine a tenth of one, which adds a decimal: "0,1" becomes
// "1,1" or "0,11".
TEST(FieldNudge, ShiftAndCtrlScaleTheStep) {
    const std::vector<NudgeCase> cases = {
        {"0,1", kUp, kCoarse, "1,1"}, {"0,1", kUp, kFine, "0,11"},   {"0,1", kDown, kFine, "0,09"},
        {"2", kUp, kFine, "2,1"},     {"2", kUp, kFine, "2.1", "."}, {"1E-6", kUp, kFine, "1,1E-6"},
        {"5", kDown, kCoarse, "-5"},
    };
    ExpectNudges(cases);
}

TEST(FieldNudge, KeepsTheExponentAsTyped) {
    // Only the digits before the exponent move, with no renormalising: "9,9e3" becomes "10,0e3".
    const std::vector<NudgeCase> cases = {
        {"1E-6", kUp, kUnit, "2E-6"}, {"1e-6", kDown, kUnit, "0e-6"},     {"9,9e3", kUp, kUnit, "10,0e3"},
        {"1E", kUp, kUnit, "2E"},     {"-1,5E+2", kUp, kUnit, "-1,4E+2"},
    };
    ExpectNudges(cases);
}

TEST(FieldNudge, CrossesZeroThroughAnUnsignedZero) {
    // A minus goes once the result is zero.
    const std::vector<NudgeCase> cases = {
        {"-0,05", kUp, kUnit, "-0,04"},  {"-0,01", kUp, kUnit, "0,00"}, {"0,01", kDown, kUnit, "0,00"},
        {"0,00", kDown, kUnit, "-0,01"}, {"-0", kUp, kUnit, "1"},       {"0", kDown, kUnit, "-1"},
        {"+1", kDown, kUnit, "+0"},      {"+0", kDown, kUnit, "-1"},
    };
    ExpectNudges(cases);
}

TEST(FieldNudge, LeavesATextThatDoesNotReadUnchanged) {
    // The last row does read, as the largest double.
    const std::vector<NudgeCase> cases = {
        {"", kUp, kUnit, std::nullopt},
        {"   ", kUp, kUnit, std::nullopt},
        {"abc", kUp, kUnit, std::nullopt},
        {"0.1", kUp, kUnit, std::nullopt},  // "." where the window reads ","
        {"1,2,3", kUp, kUnit, std::nullopt},
        {",", kUp, kUnit, std::nullopt},  // reads as zero, but has no digit to step
        {"1E99999", kUp, kUnit, std::nullopt},
        {"1,7976931348623157E308", kUp, kCoarse, std::nullopt},  // the step would overflow
    };
    ExpectNudges(cases);
}

}  // namespace
}  // namespace zevlon
