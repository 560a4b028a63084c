// Variant sheets read row by row, and the result rows written for them.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "inputs/csv_records.h"
#include "inputs/input_file_error.h"
#include "inputs/variant_results.h"
#include "inputs/variant_sheet.h"
#include "numeric/number_text.h"

namespace zevlon {
namespace {

// Feeds sheet texts through InputLines and VariantSheet and checks the rows that come out, then
// writes rows and outcomes as CSV and checks that text. A bad row is returned with its ReadError
// and reading goes on, while a bad header throws InputFileError from the VariantSheet constructor.
// The tests for ";" sheets compare them with a twin written with "," and ".", down to the bits of
// each number. The result tests do the same in the other direction, reading both written styles
// back through CsvRecords.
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
    // The default duration is 10, so a 5 in a row shows that the missing column came from the base
    // passed in.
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
    // An ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(rows[0].Inputs);
    EXPECT_EQ(rows[0].Id, "Иванов, И.");
    EXPECT_EQ(rows[0].Number, 1);
    EXPECT_EQ(rows[0].Line, 2);
    EXPECT_EQ(rows[0].Inputs->Params.Drag, 0.25);
    EXPECT_EQ(rows[0].Inputs->Settings.Method, IntegrationMethod::RungeKutta4);
    EXPECT_EQ(rows[0].Inputs->Settings.Tolerance, TextToFloat("1e-4", '.'));
    EXPECT_EQ(rows[0].Inputs->Settings.Duration, 5);  // from the base
    EXPECT_EQ(rows[0].Inputs->Params.RelDensity, DefaultInputs().Params.RelDensity);

    // The last one is a decimal comma in a "," sheet: "0,5" splits in two, and the row has a field
    // too many rather than a bad number.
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
    // The id is kept although the row failed, so that its result line can still be told apart.
    EXPECT_EQ(rows[1].Id, "p2");
    ASSERT_TRUE(rows[4].Inputs);
    EXPECT_EQ(rows[4].Id, "p\"5\nsecond line");
    // A record that spans lines is placed at its first one.
    EXPECT_EQ(rows[4].Line, 7);
    // Spaces around an unquoted cell are dropped, so " euler " is a method name.
    EXPECT_EQ(rows[4].Inputs->Settings.Method, IntegrationMethod::Euler);
    EXPECT_EQ(rows[5].Number, 6);
}

// Bits rather than ==, so that -0,0 read as plain 0 counts as a difference. The method has no
// double behind it and is compared on its own at the end.
bool SameInputs(const RunInputs& a, const RunInputs& b) {
    for (const InputKey key : kInputKeys) {
        if (const double* number = NumberInput(a, key)) {
            if (std::bit_cast<std::uint64_t>(*number) != std::bit_cast<std::uint64_t>(*NumberInput(b, key))) {
                return false;
            }
        }
    }
    return a.Settings.Method == b.Settings.Method;
}

// A sheet as a spreadsheet writes it where the decimal separator is a comma:
// ";" between the fields, numbers with a comma or a point. Each row reads to
// the same bits as its twin written with "," and ".", or fails with the same
// message but for the cell quoted as written.
TEST(VariantSheet, ASemicolonSheetReadsAsItsCommaTwin) {
    // The rows cover quoted separators, spaces, a missing digit on either side of the separator, a
    // negative zero, a long decimal and the smallest subnormal; the last four fail to read.
    const struct {
        const char* semicolon;
        const char* comma;
    } rows[] = {
        {"\"Иванов; И.\";0,25;rk4;1,5E-3", "\"Иванов; И.\",0.25,rk4,1.5E-3"},
        {"Петрова, А.;0.2; euler ;1e-4", "\"Петрова, А.\",0.2, euler ,1e-4"},
        {"p3; 2,5 ;euler;,5", "p3, 2.5 ,euler,.5"},
        {"p4;-0,0;rk4;5,", "p4,-0.0,rk4,5."},
        {"p5;0,1000000000000000055511151231257827;euler;4,9406564584124654E-324",
         "p5,0.1000000000000000055511151231257827,euler,4.9406564584124654E-324"},
        {"p6;1.5,2;euler;0,1", "p6,1.5.2,euler,0.1"},
        {"p7;abc;euler;0,1", "p7,abc,euler,0.1"},
        {"p8;1e999999;euler;0,1", "p8,1e999999,euler,0.1"},
        {"p9;0,1;euler", "p9,0.1,euler"},
    };
    // This header also differs from its twin in case, line ends and the byte order mark, none of
    // which may change what is read.
    std::string semicolonSheet = "\xEF\xBB\xBFID;Drag;Method;Tolerance\r\n";
    std::string commaSheet = "id,drag,method,tolerance\n";
    for (const auto& row : rows) {
        semicolonSheet.append(row.semicolon).append("\r\n");
        commaSheet.append(row.comma).append("\n");
    }
    const std::vector<VariantRow> semicolon = ReadAll(semicolonSheet), comma = ReadAll(commaSheet);
    ASSERT_EQ(semicolon.size(), std::size(rows));
    ASSERT_EQ(comma.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(semicolon[i].Id, comma[i].Id) << rows[i].semicolon;
        // Both must read or both must fail, and the test stops here if not, because the next step
        // dereferences both.
        ASSERT_EQ(semicolon[i].Inputs.has_value(), comma[i].Inputs.has_value()) << rows[i].semicolon;
        if (semicolon[i].Inputs) {
            EXPECT_TRUE(SameInputs(*semicolon[i].Inputs, *comma[i].Inputs)) << rows[i].semicolon;
        }
    }
    EXPECT_EQ(semicolon[0].Id, "Иванов; И.");
    EXPECT_EQ(semicolon[0].Inputs->Params.Drag, 0.25);
    // The cell is quoted as typed, with its comma, where the twin says '1.5.2'; that is why this
    // message is spelled out and the next two are compared directly.
    EXPECT_EQ(semicolon[5].ReadError, "class.csv:7: '1.5,2' is not a valid floating point value");
    EXPECT_EQ(semicolon[6].ReadError, comma[6].ReadError);
    EXPECT_EQ(semicolon[7].ReadError, comma[7].ReadError);
    EXPECT_EQ(semicolon[8].ReadError, "class.csv:10: the row has 3 fields, the header 4");
}

// The header decides: ";" only when it holds one and no "," outside quotes;
// a "," sheet keeps "." alone, a comma there separating fields as always.
TEST(VariantSheet, TheHeaderDecidesTheSeparator) {
    // A header with neither separator makes a "," sheet, so "0,5" under the single column z0
    // counts as 2 fields. A ";" inside quotes does not count, and with both outside quotes the ","
    // wins, which leaves 'id;drag' as one unknown name.
    const struct {
        const char* sheet;
        const char* error;  // of the first row, or of the header
    } cases[] = {
        {"\"z0\";\"v0\"\n0,5;1\n", ""},
        {"Z0;V0\n0,5;1\n", ""},
        {"z0;v0\n\"0,5\";1\n", ""},
        {"z0,v0\n0.5,1\n", ""},
        {"z0,v0\n\"0,5\",1\n", "class.csv:2: '0,5' is not a valid floating point value"},
        {"z0\n0,5\n", "class.csv:2: the row has 2 fields, the header 1"},
        {"\"z0;v0\"\n1\n", "class.csv:1: unknown column 'z0;v0'"},
        {"id;drag,z0\n1\n", "class.csv:1: unknown column 'id;drag'"},
        {"\"id;x\",z0;v0\n1\n", "class.csv:1: unknown column 'id;x'"},
    };
    for (const auto& c : cases) {
        try {
            const std::vector<VariantRow> rows = ReadAll(c.sheet);
            ASSERT_EQ(rows.size(), 1U) << c.sheet;
            // An empty error stands for a row that reads, whose ReadError is empty as well.
            EXPECT_EQ(rows[0].ReadError, c.error) << c.sheet;
            if (rows[0].Inputs) {
                EXPECT_EQ(rows[0].Inputs->Settings.InitialZ, 0.5) << c.sheet;
            }
        } catch (const InputFileError& error) {
            // Header errors arrive here as exceptions, row errors above as text, and one table
            // serves both.
            EXPECT_EQ(error.Message(), c.error) << c.sheet;
        }
    }
}

TEST(VariantSheet, HeaderNamesMatchInAnyCase) {
    // The spaces around a name are dropped as well as its case being ignored.
    const std::vector<VariantRow> rows = ReadAll("ID, Scale-Height ,DENSITY,Method\nx,3,1.5,rk4\n");
    ASSERT_EQ(rows.size(), 1U);
    ASSERT_TRUE(rows[0].Inputs) << rows[0].ReadError;
    EXPECT_EQ(rows[0].Id, "x");
    EXPECT_EQ(rows[0].Inputs->Params.ScaleHeight, 3);
    EXPECT_EQ(rows[0].Inputs->Params.RelDensity, 1.5);
    EXPECT_EQ(rows[0].Inputs->Settings.Method, IntegrationMethod::RungeKutta4);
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
        {"ID;Drag;Mass\n", "class.csv:1: unknown column 'Mass'"},
        {"Drag,Z0,DRAG\n", "class.csv:1: column 'DRAG' given twice"},
        {"id;ID\n", "class.csv:1: column 'ID' given twice"},
    };
    for (const auto& c : cases) {
        InputLines lines(c.text, "class.csv");
        try {
            // No call to Next is needed, as the constructor already reads the header.
            VariantSheet sheet(lines, DefaultInputs());
            ADD_FAILURE() << c.text;
        } catch (const InputFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

TEST(VariantResults, RowsQuoteWhatNeedsItAndLeaveFailuresEmpty) {
    VariantRow row;
    // Both a comma and quotes, so the cell must be quoted and its inner quotes doubled.
    row.Id = "a,\"b\"";
    row.Inputs = DefaultInputs();
    VariantOutcome outcome;
    outcome.Result = RefinementResult{.StepCount = 1280, .Step = 0.0078125, .End = {.Z = 0.5, .V = -0.25}};
    outcome.Passes = {
        {.Pass = 0, .StepCount = 10, .End = {}, .Error = std::nullopt, .Failure = "Floating point overflow"},
        {.Pass = 1, .StepCount = 20, .End = {.Z = 0.5}, .Error = -1, .Failure = std::nullopt}};
    std::string text = VariantResultHeader();
    AppendVariantResult(text, row, outcome);
    // Without inputs the 12 columns between the id and the error stay empty, but are still
    // written, so that the row keeps the header's 14 fields.
    row.Inputs.reset();
    // The writer adds the closing point, which is not part of the stored text.
    row.ReadError = "s.csv:3: 'x' is not a valid floating point value";
    AppendVariantResult(text, row, {});
    EXPECT_EQ(text,
              "id,drag,density,z0,v0,tolerance,duration,scale-height,method,steps,step,end_z,end_v,error\n"
              "\"a,\"\"b\"\"\",0.1,1.3,0,0,0.1,10,2,euler,1280,0.0078125,0.5,-0.25,\n"
              "\"a,\"\"b\"\"\",,,,,,,,,,,,,s.csv:3: 'x' is not a valid floating point value.\n");
    row.Id = "p1";
    std::string passes = VariantPassHeader();
    // The row still carries a read error and no inputs here, and neither appears: pass lines take
    // the id from the row and the rest from the outcome. The failed pass leaves end_z and err
    // empty instead of writing its zero End.
    AppendVariantPasses(passes, row, outcome);
    EXPECT_EQ(passes, "id,steps,end_z,err,error\np1,10,,,Floating point overflow.\np1,20,0.5,-1,\n");
}

std::vector<std::vector<std::string>> Records(const std::string& text, char separator) {
    InputLines lines(text, "results.csv");
    CsvRecords records(lines);
    std::vector<std::vector<std::string>> all;
    for (std::vector<std::string> fields; records.Next(fields);) all.push_back(fields);
    // The separator the reader settled on is checked too, so a text split at the wrong character
    // does not pass as an odd set of fields.
    EXPECT_EQ(records.Separator(), separator) << text;
    return all;
}

// The style for a spreadsheet whose decimal separator is a comma: ";"
// between the fields, quotes where a ";" needs them, and every number with
// a comma, read back by the sheets' reader to the plain file's doubles.
TEST(VariantResults, ExcelRuWritesSemicolonsAndDecimalCommas) {
    VariantRow row;
    // This id needs quotes in both styles, because of the ";" and of the quotes in it. The unread
    // row's id holds a comma, so the plain style quotes it and the ";" style leaves it bare.
    row.Id = "a;\"b\"";
    row.Inputs = DefaultInputs();
    row.Inputs->Settings.InitialZ = -1e5;
    row.Inputs->Settings.Tolerance = 1.5e-5;
    VariantOutcome outcome;
    outcome.Result = RefinementResult{
        .StepCount = 1280, .Step = 0.0078125, .End = {.Z = 0.9406062733120893, .V = -0.09466792564896019}};
    outcome.Passes = {
        {.Pass = 0, .StepCount = 10, .End = {}, .Error = std::nullopt, .Failure = "Floating point overflow"},
        {.Pass = 1, .StepCount = 20, .End = {.Z = 0.5}, .Error = -1.25e-7, .Failure = std::nullopt}};
    VariantRow unread;
    unread.Id = "Иванов, И.";
    // Both a point and a comma in an error text, which must come out unchanged: only number cells
    // get the decimal comma.
    unread.ReadError = "s.csv:3: '1.5,2' is not a valid floating point value";
    std::string text[2];
    const CsvStyle styles[] = {CsvStyle::Plain, CsvStyle::ExcelRu};
    // Both styles go through the same calls in the same order, so that record r, field c of one
    // text matches that of the other below.
    for (int i = 0; i < 2; ++i) {
        text[i] = VariantResultHeader(styles[i]);
        AppendVariantResult(text[i], row, outcome, styles[i]);
        AppendVariantResult(text[i], unread, {}, styles[i]);
        text[i] += VariantPassHeader(styles[i]);
        AppendVariantPasses(text[i], row, outcome, styles[i]);
    }
    EXPECT_EQ(text[1],
              "id;drag;density;z0;v0;tolerance;duration;scale-height;method;steps;step;end_z;end_v;error\n"
              "\"a;\"\"b\"\"\";0,1;1,3;-1e+05;0;1,5e-05;10;2;euler;1280;0,0078125;0,9406062733120893;"
              "-0,09466792564896019;\n"
              "Иванов, И.;;;;;;;;;;;;;s.csv:3: '1.5,2' is not a valid floating point value.\n"
              "id;steps;end_z;err;error\n"
              "\"a;\"\"b\"\"\";10;;;Floating point overflow.\n"
              "\"a;\"\"b\"\"\";20;0,5;-1,25e-07;\n");

    // Each text holds two tables, the results and then the passes, so the records have 14 or 5
    // fields; that is why sizes are compared row by row.
    const auto plain = Records(text[0], ','), excel = Records(text[1], ';');
    ASSERT_EQ(excel.size(), plain.size());
    int numbers = 0;
    for (std::size_t r = 0; r < plain.size(); ++r) {
        ASSERT_EQ(excel[r].size(), plain[r].size()) << r;
        for (std::size_t c = 0; c < plain[r].size(); ++c) {
            const std::string& cell = plain[r][c];
            const bool header = plain[r][0] == "id";
            // A cell counts as a number when it ends in a digit: the method ends in a letter and
            // an error text in a point. Column 0 is left out because an id may end in a digit. The
            // cast is needed because isdigit is undefined for a negative char, such as a byte of
            // UTF-8 text.
            if (header || c == 0 || cell.empty() || !std::isdigit(static_cast<unsigned char>(cell.back()))) {
                EXPECT_EQ(excel[r][c], cell) << r << ":" << c;
                continue;
            }
            ++numbers;
            EXPECT_EQ(excel[r][c].find('.'), std::string::npos) << excel[r][c];
            // Bits again, so that the comma text must give exactly the double that the plain text
            // gives.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(TextToFloat(excel[r][c], ',')),
                      std::bit_cast<std::uint64_t>(TextToFloat(cell, '.')))
                << excel[r][c] << " against " << cell;
        }
    }
    // The result row has 7 inputs and 4 results, the failed pass has its step count, and the good
    // pass has 3 numbers: 11 + 1 + 3 = 15. Without this count, a change that made the loop take
    // number cells for text would go unnoticed.
    EXPECT_EQ(numbers, 15);
}

}  // namespace
}  // namespace zevlon
