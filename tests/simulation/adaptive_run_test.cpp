// The step-size controller on hand-worked norms, and the adaptive run's
// bookkeeping: where it ends, what it counts, what it hands the sink and
// the observer, and how it fails.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "simulation/adaptive_run.h"
#include "simulation/run_errors.h"

namespace zevlon {
namespace {

TEST(FifthRoot, InvertsTheFifthPowerOverTheWholeRange) {
    EXPECT_EQ(FifthRoot(32), 2);
    EXPECT_EQ(FifthRoot(1), 1);
    for (double x : {4.9e-324, 1e-300, 1e-10, 0.03125, 0.5, 3.0, 15.99, 1e10, 1.7e308}) {
        // The root is widened before it is raised again, since at 4.9e-324 and 1.7e308 products in
        // double could lose digits or overflow. Raising multiplies the root's relative error by
        // five, so 1e-14 allows about 2e-15 in the root itself.
        const long double y = FifthRoot(x);
        EXPECT_NEAR(static_cast<double>(y * y * y * y * y / x), 1, 1e-14) << x;
    }
    EXPECT_EQ(FifthRoot(INFINITY), INFINITY);
}

TEST(StepSizeController, AcceptsRejectsAndScalesAsWorkedByHand) {
    // safety 0.9, factors within [0.2, 5], no growth right after a rejection;
    // powers of 32 keep the fifth roots exact.
    struct Case {
        double Norm;
        double Step;
        bool Accepted;
        double Next;
    };
    // The rows share one controller and must keep this order, since a verdict depends on the one
    // before: the fourth row is held to a factor of 1 because the third was rejected, and the
    // fifth may grow again because the fourth was accepted. Each factor is 0.9 over the norm's
    // fifth root, then bounded: 1e10 has the root 100, and 0.009 is raised to 0.2.
    const Case sequence[] = {
        {1.0 / 32, 1, true, 1.8},         // 0.9 * 2
        {32, 1.8, false, 0.81},           // 0.9 / 2
        {1024, 0.81, false, 0.18225},     // 0.9 / 4
        {1e-12, 0.18225, true, 0.18225},  // would grow 5 times, but just after a rejection
        {0, 0.18225, true, 0.91125},      // grows by the bound
        {1, 1, true, 0.9},                // just accepted
        {1e10, 1, false, 0.2},            // shrinks by the bound
        {NAN, 1, false, 0.2},             // a non-finite estimate
    };
    StepSizeController controller({.Relative = 1e-6, .Absolute = 1e-6});
    for (const Case& c : sequence) {
        const StepSizeController::Decision decision = controller.Judge(c.Norm, c.Step);
        EXPECT_EQ(decision.Accepted, c.Accepted) << "norm " << c.Norm;
        EXPECT_DOUBLE_EQ(decision.NextStep, c.Next) << "norm " << c.Norm;
    }
}

TEST(StepSizeController, NormWeighsEachComponentByItsOwnScale) {
    const StepSizeController controller({.Relative = 0.1, .Absolute = 1});
    // Scales 1 + 0.1 * 10 = 2 for z (the larger end) and 1 for v.
    EXPECT_DOUBLE_EQ(controller.ErrorNorm(0, 0, 10, 0, 2, 1), 1);
    // Only v has an error here, 0.5 on a scale of 1, and the mean of the squares 0 and 0.25 is
    // 0.125. If the -10 entered v's scale, the norm would halve.
    EXPECT_DOUBLE_EQ(controller.ErrorNorm(-10, 0, 0, 0, 0, 0.5), std::sqrt(0.125));
    // Infinity over an infinite scale is NaN, which has to come through for Judge to reject the
    // step.
    EXPECT_TRUE(std::isnan(controller.ErrorNorm(0, 0, INFINITY, 0, INFINITY, 0)));
}

const ModelParams kDefaults{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};

RunSettings Over(double duration) { return {.InitialZ = 0, .InitialV = 0, .Duration = duration, .Tolerance = 0.1}; }

class RecordingSink : public TrajectorySink {
public:
    void OnPoints(std::span<const TrajectoryPoint> batch) override {
        points.insert(points.end(), batch.begin(), batch.end());
    }
    void Finish() override { ++finished; }
    std::vector<TrajectoryPoint> points;
    int finished = 0;
};

TEST(AdaptiveRun, HandsEveryAcceptedStepToTheSinkAndEndsOnTheDuration) {
    for (AdaptiveMethod method : {AdaptiveMethod::DormandPrince5, AdaptiveMethod::Taylor}) {
        RecordingSink sink;
        const AdaptiveResult result = RunAdaptive(kDefaults, Over(10), method, {1e-8, 1e-8}, {.Sink = &sink});
        // One point for each accepted step: neither the starting point nor a rejected try reaches
        // the sink.
        ASSERT_EQ(static_cast<std::int64_t>(sink.points.size()), result.Steps);
        EXPECT_EQ(sink.finished, 1);
        // Compared exactly, so the last step has to land on the duration itself, not on a rounded
        // sum of steps.
        EXPECT_EQ(sink.points.back().T, 10);
        EXPECT_EQ(sink.points.back().Z, result.End.Z);
        EXPECT_EQ(sink.points.back().V, result.End.V);
        for (std::size_t i = 1; i < sink.points.size(); ++i) EXPECT_LT(sink.points[i - 1].T, sink.points[i].T);
        // A rejected try costs as much as an accepted one: 10 accepted and 2 rejected would make 6
        // * 12 + 2 = 74 evaluations.
        if (method == AdaptiveMethod::DormandPrince5) {
            // Six a try (FSAL), one at the start, one for the first step's guess.
            EXPECT_EQ(result.Evaluations, 6 * (result.Steps + result.Rejected) + 2);
        }
        // The same run without a sink gives the same bits.
        const AdaptiveResult silent = RunAdaptive(kDefaults, Over(10), method, {1e-8, 1e-8});
        EXPECT_EQ(silent.End.Z, result.End.Z);
        EXPECT_EQ(silent.Steps, result.Steps);
    }
}

TEST(AdaptiveRun, TighterTolerancesTakeMoreStepsAndRejectSome) {
    const auto run = [](double tol) {
        return RunAdaptive(kDefaults, Over(30), AdaptiveMethod::DormandPrince5, {tol, tol});
    };
    const AdaptiveResult loose = run(1e-4);
    const AdaptiveResult tight = run(1e-10);
    // With a step's error falling as h^5, the count grows as the tolerance to the power -1/5: a
    // tolerance a million times tighter means about 16 times the steps, so 4 leaves ample room.
    EXPECT_GT(tight.Steps, 4 * loose.Steps);
    EXPECT_GT(loose.Rejected + tight.Rejected, 0);
}

TEST(AdaptiveRun, RunsBackwardsAndOverNoTime) {
    const AdaptiveResult forward = RunAdaptive(kDefaults, Over(3), AdaptiveMethod::DormandPrince5, {1e-12, 1e-12});
    // The way back starts from the forward run's end and has to arrive at rest at z = 0. The 1e-9
    // below leaves a factor of a thousand over the tolerance for both runs' errors to add up.
    RunSettings back = Over(-3);
    back.InitialZ = forward.End.Z;
    back.InitialV = forward.End.V;
    const AdaptiveResult returned = RunAdaptive(kDefaults, back, AdaptiveMethod::DormandPrince5, {1e-12, 1e-12});
    EXPECT_NEAR(returned.End.Z, 0, 1e-9);
    EXPECT_NEAR(returned.End.V, 0, 1e-9);

    RunSettings none = Over(0);
    none.InitialZ = 1.5;
    const AdaptiveResult still = RunAdaptive(kDefaults, none, AdaptiveMethod::DormandPrince5, {1e-6, 1e-6});
    EXPECT_EQ(still.Steps, 0);
    EXPECT_EQ(still.End.Z, 1.5);
}

TEST(AdaptiveRun, Failures) {
    const auto message = [](ErrorTolerances tolerances, std::int64_t maxSteps, const ModelParams& params) {
        try {
            RunAdaptive(params, Over(10), AdaptiveMethod::DormandPrince5, tolerances, {}, maxSteps);
        } catch (const Error& error) {
            return std::string(error.what());
        }
        return std::string("no failure");
    };
    const std::string notPositive = "Tolerance must be greater than 0";
    EXPECT_EQ(message({0, 0}, 100, kDefaults), notPositive);
    EXPECT_EQ(message({-1e-6, 1e-6}, 100, kDefaults), notPositive);
    // NaN compares false with every number, so a check for values at or below 0 alone would let it
    // through.
    EXPECT_EQ(message({NAN, 1e-6}, 100, kDefaults), notPositive);
    EXPECT_EQ(message({1e-6, 0}, 100, kDefaults), notPositive);  // a state at 0 has no relative scale
    EXPECT_EQ(message({0, 1e-6}, 100000, kDefaults), "no failure");
    EXPECT_EQ(message({1e-10, 1e-10}, 20, kDefaults), "Tolerance not reached with 20 steps");
    // The run starts at z = 0, so z over a scale height of 0 is 0/0, an invalid operation.
    EXPECT_EQ(message({1e-6, 1e-6}, 100, {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 0}),
              "Invalid floating point operation");
}

class CancellingObserver : public RunObserver {
public:
    void OnProgress(const RunProgress& progress) override { reports.push_back(progress); }
    // The recorded reports double as the flag: the request turns true with the second report and
    // stays so, as nothing removes entries.
    bool CancelRequested() const override { return reports.size() >= 2; }
    std::vector<RunProgress> reports;
};

TEST(AdaptiveRun, ReportsProgressAndStopsWhenAsked) {
    CancellingObserver observer;
    EXPECT_THROW(
        RunAdaptive(kDefaults, Over(1e6), AdaptiveMethod::DormandPrince5, {1e-12, 1e-12}, {.Observer = &observer}),
        RunCancelled);
    // Exactly two, so no report may follow the request to cancel.
    ASSERT_EQ(observer.reports.size(), 2u);
    EXPECT_EQ(observer.reports[0].StepCount, kAdaptiveProgressUnits);
    // Not strictly less, since two reports may fall within the same unit of progress.
    EXPECT_LE(observer.reports[0].StepsDone, observer.reports[1].StepsDone);
    EXPECT_LT(observer.reports[1].StepsDone, kAdaptiveProgressUnits);
}

}  // namespace
}  // namespace zevlon
