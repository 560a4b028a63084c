// A sheet's rows computed side by side come back in the sheet's order, each
// exactly as computed alone.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "inputs/ordered_variant_run.h"
#include "inputs/variant_results.h"

namespace zevlon {
namespace {

// Long rows early and short ones after them, so that later rows finish
// first; an unreadable row and a failing one among them.
std::string MixedSheet() {
    // Appended piece by piece: a chain of operator+ sends g++ 12 into a false -Wrestrict.
    std::string sheet = "id,method,tolerance,z0,scale-height\n";
    for (int i = 0; i < 12; ++i) {
        sheet.append("r").append(std::to_string(i));
        if (i == 5) {
            sheet.append(",euler,x,0,2\n");
        } else if (i == 7) {
            sheet.append(",rk4,1e-3,-1e5,1\n");  // the acceleration overflows
        } else {
            sheet.append(i % 2 ? ",rk4,1e-" : ",euler,1e-").append(i < 3 ? "4" : "1");
            sheet.append(",0,").append(std::to_string(1 + i)).append("\n");
        }
    }
    return sheet;
}

std::string ResultsOf(const std::string& text, const OrderedRunOptions& options) {
    InputLines lines(text, "mixed.csv");
    VariantSheet sheet(lines, DefaultInputs());
    std::string out;
    RunVariantsInOrder(sheet, options, [&out](const VariantRow& row, const VariantOutcome& outcome) {
        AppendVariantResult(out, row, outcome);
        AppendVariantPasses(out, row, outcome);
    });
    return out;
}

std::string ResultsOneByOne(const std::string& text, const VariantRunOptions& options) {
    InputLines lines(text, "mixed.csv");
    VariantSheet sheet(lines, DefaultInputs());
    std::string out;
    VariantRow row;
    while (sheet.Next(row)) {
        const VariantOutcome outcome = row.Inputs ? RunVariant(*row.Inputs, options) : VariantOutcome{};
        AppendVariantResult(out, row, outcome);
        AppendVariantPasses(out, row, outcome);
    }
    return out;
}

TEST(OrderedVariantRun, RowsComeBackInOrderAsComputedAlone) {
    const VariantRunOptions variant{.FixedSteps = std::nullopt, .MaxStepCount = kMaxStepCount, .KeepPasses = true};
    const std::string expected = ResultsOneByOne(MixedSheet(), variant);
    ASSERT_NE(expected.find("r7,"), std::string::npos);
    EXPECT_NE(expected.find("Floating point overflow."), std::string::npos);
    EXPECT_NE(expected.find("mixed.csv:7: 'x' is not a valid floating point value."), std::string::npos);
    // No thread of its own (the calling thread computes), one, and more
    // threads than rows ahead of the one being written.
    for (const OrderedRunOptions options :
         {OrderedRunOptions{.Variant = variant, .Threads = 0}, OrderedRunOptions{.Variant = variant, .Threads = 1},
          OrderedRunOptions{.Variant = variant, .Threads = 4},
          OrderedRunOptions{.Variant = variant, .Threads = 3, .RowsAheadPerThread = 1}}) {
        EXPECT_EQ(ResultsOf(MixedSheet(), options), expected) << options.Threads << " threads";
    }
}

TEST(OrderedVariantRun, AHandlerThatFailsStopsTheRun) {
    const std::string text = MixedSheet();
    InputLines lines(text, "mixed.csv");
    VariantSheet sheet(lines, DefaultInputs());
    int handled = 0;
    EXPECT_THROW(RunVariantsInOrder(sheet, {.Variant = {}, .Threads = 4},
                                    [&handled](const VariantRow&, const VariantOutcome&) {
                                        if (++handled == 2) throw std::runtime_error("output lost");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(handled, 2);
}

}  // namespace
}  // namespace zevlon
