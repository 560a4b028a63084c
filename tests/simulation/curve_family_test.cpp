/*
 * Checks that a family of curves, one parameter varied over evenly spaced values, gives what
 * separate runs would. The reference for each member is built by setting its value into copies of
 * the parameters and settings, refining those alone, and replaying the accepted step count into a
 * sink; counts, ends and points must then match exactly. A member that cannot be computed has to
 * fail the family with the message its own run gives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/concurrent_refinement.h"
#include "simulation/curve_family.h"
#include "simulation/pass.h"

namespace zevlon {
namespace {

constexpr ModelParams kDefaults{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};

struct CollectingSink : TrajectorySink {
    std::vector<TrajectoryPoint> points;
    void OnPoints(std::span<const TrajectoryPoint> batch) override {
        points.insert(points.end(), batch.begin(), batch.end());
    }
};

TEST(CurveFamily, ValuesSpanTheRangeEvenly) {
    EXPECT_EQ(FamilyValues(0, 1, 5), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    const std::vector<double> twenty = FamilyValues(0.1, 0.7, 20);
    ASSERT_EQ(twenty.size(), 20u);
    EXPECT_EQ(twenty.front(), 0.1);
    // The end is compared exactly: adding 19 rounded steps of 0.6 / 19 to 0.1 could miss 0.7 by a
    // rounding.
    EXPECT_EQ(twenty.back(), 0.7);
    EXPECT_EQ(FamilyValues(3, -1, 5)[1], 2);  // downwards too
}

// Each curve is the one a single START with its value draws: the window's
// refinement's count and end, and every point of that pass.
TEST(CurveFamily, CurvesEqualSingleRuns) {
    struct Case {
        FamilyParameter parameter;
        double from, to;
        IntegrationMethod method;
    };
    for (const Case& c : {Case{FamilyParameter::Drag, 0, 1, IntegrationMethod::Euler},
                          Case{FamilyParameter::InitialV, -2, 2, IntegrationMethod::RungeKutta4},
                          Case{FamilyParameter::ScaleHeight, 1, 3, IntegrationMethod::Euler}}) {
        const RunSettings settings{0, 0, 10, 0.1, c.method};
        const std::vector<double> values = FamilyValues(c.from, c.to, 5);
        // Sized once and never grown, so the references handed out below stay valid while the
        // family runs, and each member's points stay apart.
        std::vector<CollectingSink> sinks(values.size());
        const std::vector<RefinementResult> results =
            RunFamily(kDefaults, settings, c.parameter, values,
                      [&](std::size_t member, std::int32_t) -> TrajectorySink& { return sinks[member]; });
        ASSERT_EQ(results.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Both are copied afresh for each member, because the parameter may belong to either:
            // the drag goes into the model, the initial velocity into the settings. A value left
            // from the member before would spoil the comparison.
            ModelParams params = kDefaults;
            RunSettings single = settings;
            SetFamilyParameter(c.parameter, values[i], params, single);
            const auto start = RefineConcurrently(params, single);
            EXPECT_EQ(results[i].StepCount, start.Accepted.StepCount) << i;
            EXPECT_EQ(results[i].End.Z, start.Accepted.End.Z) << i;
            CollectingSink pass;
            RunPass(params, single, start.Accepted.StepCount, {.Sink = &pass});
            // Stops the test on a mismatch, since the loop below indexes both lists by the same k.
            ASSERT_EQ(sinks[i].points.size(), pass.points.size()) << i;
            for (std::size_t k = 0; k < pass.points.size(); ++k) {
                ASSERT_EQ(sinks[i].points[k].T, pass.points[k].T) << i << ' ' << k;
                ASSERT_EQ(sinks[i].points[k].Z, pass.points[k].Z) << i << ' ' << k;
                ASSERT_EQ(sinks[i].points[k].V, pass.points[k].V) << i << ' ' << k;
            }
        }
    }
}

// A member that a single run could not finish ends the family with that run's failure.
TEST(CurveFamily, AMembersFailureIsTheSingleRunsFailure) {
    const RunSettings settings{0, 0, 10, 0.1, IntegrationMethod::Euler};
    const auto message = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const Error& error) {
            return std::string(error.what());
        }
        return std::string("no failure");
    };
    CollectingSink sink;
    // The values are 2, 1.5, 1, 0.5 and 0, so four members can be computed and only the last has
    // no valid scale height.
    const std::vector<double> values = FamilyValues(2, 0, 5);  // h = 0 last
    const std::string family = message([&] {
        RunFamily(kDefaults, settings, FamilyParameter::ScaleHeight, values,
                  [&](std::size_t, std::int32_t) -> TrajectorySink& { return sink; });
    });
    ModelParams zero = kDefaults;
    zero.ScaleHeight = 0;
    EXPECT_EQ(family, message([&] { RefineConcurrently(zero, settings); }));
    // Without this, the comparison above would also hold if neither run failed.
    EXPECT_NE(family, "no failure");
}

}  // namespace
}  // namespace zevlon
