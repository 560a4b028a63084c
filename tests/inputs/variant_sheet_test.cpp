// Variant sheets read row by row, and the result rows written for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inputs/input_file_error.h"
#include "inputs/variant_results.h"
#include "inputs/variant_sheet.h"
#include "numeric/number_text.h"

namespace zevlon {
namespace {

std::vector<VariantRow> ReadAll(const std::string& text, const RunInputs& base = DefaultInputs()) {
    InputLines lines(text, "class.csv");
    VariantSheet sheet(lines, base);
    std::vector<VariantRow> rows;
    VariantRow row;
    while (sheet.Next(row)) rows.push_back(row);
    return rows;
}

// Rows that read take the missing columns from the base; a row that does
// not read says where and why, and the rows after it read as usual.
TEST(VariantSheet, ReadsEveryRowAndReportsTheBadOnes) {
    RunInputs base = DefaultInputs();
    base.Settings.Duration = 5;
    const std::vector<VariantRow> rows = ReadAll(
        "\xEF\xBB\xBF"
        "id, drag ,method,tolerance\r\n"
        "\"Иванов, И.\",0.25,rk4,1e-4\r\n"
        "\r\n"
        "p2,abc,euler,0.1\n"
        "p3,0.1,midpoint,0.1\n"
        "p4,0.1,euler\n"
        "\"p\"\"5\nsecond line\",0.5, euler ,1E-3\n"
        "p6,0,5,euler,0.1\n",
        base);
    ASSERT_EQ(rows.size(), 6U);
    ASSERT_TRUE(rows[0].Inputs);
    EXPECT_EQ(rows[0].Id, "Иванов, И.");
    EXPECT_EQ(rows[0].Number, 1);
    EXPECT_EQ(rows[0].Line, 2);
    EXPECT_EQ(rows[0].Inputs->Params.Drag, 0.25);
    EXPECT_EQ(rows[0].Inputs->Settings.Method, IntegrationMethod::RungeKutta4);
    EXPECT_EQ(rows[0].Inputs->Settings.Tolerance, TextToFloat("1e-4", '.'));
    EXPECT_EQ(rows[0].Inputs->Settings.Duration, 5);  // from the base
    EXPECT_EQ(rows[0].Inputs->Params.RelDensity, DefaultInputs().Params.RelDensity);

    const struct {
        std::size_t index;
        const char* error;
    } bad[] = {
        {1, "class.csv:4: 'abc' is not a valid floating point value"},
        {2, "class.csv:5: method takes euler or rk4, not 'midpoint'"},
        {3, "class.csv:6: the row has 3 fields, the header 4"},
        {5, "class.csv:9: the row has 5 fields, the header 4"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(rows[b.index].Inputs) << b.error;
        EXPECT_EQ(rows[b.index].ReadError, b.error);
    }
    EXPECT_EQ(rows[1].Id, "p2");
    ASSERT_TRUE(rows[4].Inputs);
    EXPECT_EQ(rows[4].Id, "p\"5\nsecond line");
    EXPECT_EQ(rows[4].Line, 7);
    EXPECT_EQ(rows[4].Inputs->Settings.Method, IntegrationMethod::Euler);
    EXPECT_EQ(rows[5].Number, 6);
}

TEST(VariantSheet, WithoutAnIdColumnARowIsItsNumber) {
    const std::vector<VariantRow> rows = ReadAll("z0\n1\n2\n\"open\n");
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[1].Id, "2");
    EXPECT_EQ(rows[1].Inputs->Settings.InitialZ, 2);
    EXPECT_EQ(rows[2].Id, "3");
    EXPECT_EQ(rows[2].ReadError, "class.csv:4: a quoted field is not closed");
}

TEST(VariantSheet, AHeaderThatDoesNotReadStopsTheSheet) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "class.csv: the sheet has no header line"},
        {"\n\nid,mass\n", "class.csv:3: unknown column 'mass'"},
        {"drag,z0,drag\n", "class.csv:1: column 'drag' given twice"},
        {"id,id\n", "class.csv:1: column 'id' given twice"},
    };
    for (const auto& c : cases) {
        InputLines lines(c.text, "class.csv");
        try {
            VariantSheet sheet(lines, DefaultInputs());
            ADD_FAILURE() << c.text;
        } catch (const InputFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

TEST(VariantResults, RowsQuoteWhatNeedsItAndLeaveFailuresEmpty) {
    VariantRow row;
    row.Id = "a,\"b\"";
    row.Inputs = DefaultInputs();
    VariantOutcome outcome;
    outcome.Result = RefinementResult{.StepCount = 1280, .Step = 0.0078125, .End = {.Z = 0.5, .V = -0.25}};
    outcome.Passes = {
        {.Pass = 0, .StepCount = 10, .End = {}, .Error = std::nullopt, .Failure = "Floating point overflow"},
        {.Pass = 1, .StepCount = 20, .End = {.Z = 0.5}, .Error = -1, .Failure = std::nullopt}};
    std::string text = VariantResultHeader();
    AppendVariantResult(text, row, outcome);
    row.Inputs.reset();
    row.ReadError = "s.csv:3: 'x' is not a valid floating point value";
    AppendVariantResult(text, row, {});
    EXPECT_EQ(text,
              "id,drag,density,z0,v0,tolerance,duration,scale-height,method,steps,step,end_z,end_v,error\n"
              "\"a,\"\"b\"\"\",0.1,1.3,0,0,0.1,10,2,euler,1280,0.0078125,0.5,-0.25,\n"
              "\"a,\"\"b\"\"\",,,,,,,,,,,,,s.csv:3: 'x' is not a valid floating point value.\n");
    row.Id = "p1";
    std::string passes = VariantPassHeader();
    AppendVariantPasses(passes, row, outcome);
    EXPECT_EQ(passes, "id,steps,end_z,err,error\np1,10,,,Floating point overflow.\np1,20,0.5,-1,\n");
}

}  // namespace
}  // namespace zevlon
