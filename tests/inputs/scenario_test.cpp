// Scenario files read into the inputs, and written back.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "inputs/input_file_error.h"
#include "inputs/scenario.h"
#include "numeric/number_text.h"

namespace zevlon {
namespace {

// Reads scenario texts with ReadScenario and compares the inputs key by key with expected ones, or
// checks the line and wording of the InputFileError thrown. With builds an expected value by
// setting one key on a base, and Complete gives a full set used for both reading and writing.
// Numbers are compared by their bits, since == would take -0.0 for 0.0 and would never match a
// NaN. The later tests cover the base values, the round trip through FormatScenario and files that
// cannot be opened or read.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

void ExpectSameInputs(const RunInputs& actual, const RunInputs& expected, const std::string& context) {
    // The text check covers the method too, for which there is no double to compare; the bit check
    // then catches a difference that the text might hide.
    for (const InputKey key : kInputKeys) {
        EXPECT_EQ(InputText(actual, key), InputText(expected, key)) << context << ": " << InputKeyName(key);
        if (const double* value = NumberInput(actual, key)) {
            EXPECT_TRUE(SameBits(*value, *NumberInput(expected, key))) << context << ": " << InputKeyName(key);
        }
    }
}

// The base is taken by value, so the caller's inputs stay as they were and calls can be nested to
// set several keys.
RunInputs With(InputKey key, const char* text, RunInputs inputs = DefaultInputs()) {
    SetInput(inputs, key, text);
    return inputs;
}

// Lines are counted from 1, which leaves an errorLine of 0 free to mark a text that must read.
struct ScenarioCase {
    const char* name;
    std::string text;
    RunInputs expected;          // when it reads
    std::int64_t errorLine = 0;  // else: where it fails
    const char* detail = "";
};

// These values all differ from the defaults, so a key that the reader skipped would show up as a
// mismatch.
RunInputs Complete() {
    RunInputs inputs;
    inputs.Params = {.Drag = 0.25, .RelDensity = 2.5, .ScaleHeight = 3};
    inputs.Settings = {
        .InitialZ = -1, .InitialV = 4, .Duration = 7.5, .Tolerance = 1e-6, .Method = IntegrationMethod::RungeKutta4};
    return inputs;
}

const ScenarioCase kCases[] = {
    {"complete",
     "drag = 0.25\ndensity = 2.5\nz0 = -1\nv0 = 4\ntolerance = 1E-6\nduration = 7.5\nscale-height = 3\nmethod = rk4\n",
     Complete()},
    {"partial", "density=0.5", With(InputKey::Density, "0.5")},
    {"comments, blanks, CRLF, a BOM, tabs",
     "\xEF\xBB\xBF# a variant\r\n\r\n\tdrag\t=  .5  # k\r\n   # method = rk4\r\nmethod = euler\r\n",
     With(InputKey::Drag, "0.5")},
    {"empty", "", DefaultInputs()},
    {"bad value", "drag = 0.1\ndensity = abc\n", {}, 2, "'abc' is not a valid floating point value"},
    {"comma number", "# in a comma locale\nv0 = 0,5\n", {}, 2, "'0,5' is not a valid floating point value"},
    {"empty value", "z0 =\n", {}, 1, "'' is not a valid floating point value"},
    {"beyond the double range", "duration = 1E400", {}, 1, "Floating point overflow"},
    {"unknown key", "mass = 3\n", {}, 1, "unknown key 'mass'"},
    {"option spelling", "--drag = 3\n", {}, 1, "unknown key '--drag'"},
    {"unknown method", "\n\nmethod = RK4\n", {}, 3, "method takes euler or rk4, not 'RK4'"},
    {"not key = value", "drag 0.1\n", {}, 1, "expected 'key = value', not 'drag 0.1'"},
    {"key twice", "drag = 1\ndrag = 2\n", {}, 2, "key 'drag' given twice"},
};

TEST(Scenario, ReadsTheTableOfFiles) {
    for (const ScenarioCase& c : kCases) {
        if (c.errorLine == 0) {
            ExpectSameInputs(ReadScenario(c.text, "v.zevlon", DefaultInputs()), c.expected, c.name);
            continue;
        }
        // Both the parts and the joined message are checked, as callers can use either.
        try {
            ReadScenario(c.text, "v.zevlon", DefaultInputs());
            ADD_FAILURE() << c.name << ": read without a failure";
        } catch (const InputFileError& error) {
            EXPECT_EQ(error.Line(), c.errorLine) << c.name;
            EXPECT_EQ(error.Detail(), c.detail) << c.name;
            EXPECT_EQ(std::string(error.what()), "v.zevlon:" + std::to_string(c.errorLine) + ": " + c.detail) << c.name;
        }
    }
}

// what() ends at the NUL; the message carries the rest for the programs to
// show it.
TEST(Scenario, AValueHoldingANulByteKeepsTheWholeMessage) {
    using namespace std::string_literals;
    try {
        // The s suffix makes a string of the full length; a plain literal would be cut at the NUL
        // when converted, and the test would read just "drag = 0.2".
        ReadScenario("drag = 0.2\0junk\n"s, "v.zevlon", DefaultInputs());
        ADD_FAILURE() << "read without a failure";
    } catch (const InputFileError& error) {
        EXPECT_EQ(error.Message(), "v.zevlon:1: '0.2\0junk' is not a valid floating point value"s);
    }
}

// The batch tool reads a file onto its options so far: a key the file
// leaves out keeps that value, not the default.
TEST(Scenario, MissingKeysKeepTheValuesItIsReadOnto) {
    // The method is the telling key here: the default is euler, so rk4 in the result can only have
    // come from the start values.
    const RunInputs start = With(InputKey::Method, "rk4", With(InputKey::Drag, "3"));
    const RunInputs read = ReadScenario("drag = 0.5\n", "v.zevlon", start);
    ExpectSameInputs(read, With(InputKey::Drag, "0.5", start), "read onto rk4, drag 3");
}

// What is written reads back to the same doubles, the awkward ones included.
TEST(Scenario, WrittenInputsReadBackBitForBit) {
    RunInputs inputs = Complete();
    // The double next above 0.1 needs 17 digits; written any shorter it would read back as a
    // neighbour.
    inputs.Params.Drag = std::nextafter(0.1, 1.0);
    // The smallest subnormal, which a reader that flushes to zero would lose.
    inputs.Params.RelDensity = std::numeric_limits<double>::denorm_min();
    // Equal to 0 under ==, so only the bit comparison notices a lost sign.
    inputs.Settings.InitialZ = -0.0;
    inputs.Settings.InitialV = -std::numeric_limits<double>::max();
    inputs.Settings.Tolerance = 1.0 / 3;
    const std::string text = FormatScenario(inputs);
    ExpectSameInputs(ReadScenario(text, "w.zevlon", DefaultInputs()), inputs, text);
    // Texts as given are written as they are, in the order given.
    const ScenarioEntry entries[] = {{InputKey::Tolerance, "1E-6"}, {InputKey::Method, "rk4"}};
    EXPECT_EQ(FormatScenario(entries), "# zevlon scenario\ntolerance = 1E-6\nmethod = rk4\n");
}

TEST(Scenario, AFileThatCannotBeReadNamesItselfAndTheReason) {
    // A folder opens, and fails only on reading.
    const std::string folder = testing::TempDir();
    for (const auto& [path, reason] : {std::pair{std::string("/nonexistent/v.zevlon"), "No such file or directory"},
                                       std::pair{folder, "Is a directory"}}) {
        try {
            ReadScenarioFile(path, DefaultInputs());
            ADD_FAILURE() << path << " read";
        } catch (const InputFileError& error) {
            EXPECT_EQ(std::string(error.what()), path + ": " + reason);
            EXPECT_EQ(error.Line(), 0);
        }
    }
}

}  // namespace
}  // namespace zevlon
