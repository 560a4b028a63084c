// The study's columns where a pass gives them no value.
#include "study/study_rows.h"

#include <gtest/gtest.h>

namespace zevlon::study {
namespace {

PassTableRow Row(double endZ, std::optional<double> error, std::optional<std::string> failure = {}) {
    PassTableRow row;
    row.EndZ = endZ;
    row.Error = error;
    row.Failure = failure;
    return row;
}

// A faulted opening pass has no true error and gives the next pass no
// order; a pass that ends on the reference has no effectivity, and the pass
// after it no order.
TEST(StudyRows, RowsWithoutAValueStayEmpty) {
    const PassTableRow passes[] = {
        Row(0, std::nullopt, "Floating point overflow"),
        Row(1.5, std::nullopt),
        Row(1, -0.5),
        Row(1.25, 0.25),
    };
    const std::vector<StudyRow> rows = StudyRows(passes, 1);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0].TrueError);
    EXPECT_EQ(rows[1].TrueError, -0.5);
    EXPECT_FALSE(rows[1].Effectivity);
    EXPECT_FALSE(rows[1].TrueOrder);
    EXPECT_EQ(rows[2].TrueError, 0);
    EXPECT_FALSE(rows[2].Effectivity);
    EXPECT_FALSE(rows[2].TrueOrder);
    EXPECT_EQ(rows[3].TrueError, -0.25);
    EXPECT_EQ(rows[3].Effectivity, -1);
    EXPECT_FALSE(rows[3].TrueOrder);
}

}  // namespace
}  // namespace zevlon::study
