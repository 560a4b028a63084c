// The passes of a refinement run again for their times are the same passes.
#include "study/work_precision.h"

#include <gtest/gtest.h>

#include <vector>

#include "simulation/run.h"

namespace zevlon::study {
namespace {

// A faulted row is left out; every other comes back in order with its own
// end, bit for bit, its estimate and a time of its own.
TEST(WorkPrecision, PassesTimedAgainAreTheRowsPasses) {
    const ModelParams params{.Drag = 0.1, .RelDensity = 0.5, .ScaleHeight = 1};
    const RunSettings settings{
        .InitialZ = 1, .InitialV = 0, .Duration = 2, .Tolerance = 1e-3, .Method = IntegrationMethod::Euler};
    PassTable table(settings);
    const WorkPrecisionCallbacks record{
        .PassFinished = [&](const TimedPass& pass) { table.Add(pass.Report); }, .Progress = {}, .Cancel = nullptr};
    RunTimedRefinement(params, settings, record, kMaxStepCount);
    std::vector<PassTableRow> rows(table.Rows().begin(), table.Rows().end());
    ASSERT_GE(rows.size(), 4u);
    rows.front().Failure = "Floating point overflow";

    std::vector<TimedPass> timed;
    TimePasses(
        params, settings, rows,
        {.PassFinished = [&](const TimedPass& pass) { timed.push_back(pass); }, .Progress = {}, .Cancel = nullptr});
    ASSERT_EQ(timed.size(), rows.size() - 1);
    for (std::size_t i = 0; i < timed.size(); ++i) {
        const PassTableRow& row = rows[i + 1];
        EXPECT_EQ(timed[i].Report.Pass, row.Pass);
        EXPECT_EQ(timed[i].Report.StepCount, row.StepCount);
        EXPECT_EQ(timed[i].Report.End.Z, row.EndZ);
        EXPECT_EQ(timed[i].Report.Error, row.Error);
        EXPECT_GT(timed[i].WallSeconds, 0);
    }
}

}  // namespace
}  // namespace zevlon::study
