/*
 * Checks the search for a step count, single passes and the replay of an accepted pass against
 * worked numbers, exact failure messages and progress reports. RefineStepCount doubles the steps
 * from 10 upwards, estimates each pass's error from its end Z and that of the pass before, and
 * accepts the first pass whose error is below the tolerance. ReplayRun then takes the accepted
 * step count and hands every point to a sink, and must end on the same doubles as the search did.
 * The observer and the sink defined here store what they receive, so that the tests can examine it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/pass.h"
#include "simulation/run.h"
#include "simulation/run_errors.h"

namespace zevlon {
namespace {

constexpr ModelParams kDefaults{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};

// The values are positional: InitialZ 0, InitialV 0, Duration 10, Tolerance 0.1, then the method.
// Reordering the fields of RunSettings would silently change their meaning here and in the brace
// lists further down.
RunSettings DefaultSettings(IntegrationMethod method) { return {0, 0, 10, 0.1, method}; }

// Reports are kept in order of arrival, so passes[i] is the i-th pass run and passes[0] the
// opening one. It does not override CancelRequested; a test that cancels derives from it and adds
// that.
struct RecordingObserver : RunObserver {
    std::vector<PassReport> passes;
    std::vector<RunProgress> progress;
    void OnPassFinished(const PassReport& report) override { passes.push_back(report); }
    void OnProgress(const RunProgress& report) override { progress.push_back(report); }
};

struct CollectingSink : TrajectorySink {
    std::vector<TrajectoryPoint> points;
    void OnPoints(std::span<const TrajectoryPoint> batch) override {
        // Appending makes the result independent of how the points are cut into batches. They are
        // copied because a span does not own what it refers to.
        points.insert(points.end(), batch.begin(), batch.end());
    }
};

// Turns a failure into its text so that one EXPECT_EQ checks both that it happened and what it
// says. Only Error is caught: an exception of another type leaves the function and fails the test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "no failure";
}

TEST(RefineStepCount, EulerWorkedExample) {
    RecordingObserver observer;
    const RefinementResult result = RefineStepCount(kDefaults, DefaultSettings(IntegrationMethod::Euler), &observer);
    EXPECT_EQ(result.StepCount, 1280);
    // 10 / 1280 is 2^-7, which a double holds exactly, so exact comparison is right here.
    EXPECT_EQ(result.Step, 0.0078125);
    EXPECT_EQ(result.End.Z, 0.94060627331208935);

    struct Expected {
        std::int32_t steps;
        double endZ;
        double error;
    };
    // Each error is the pass's end Z minus the one before, for example 0.9406063 - 1.032440 =
    // -0.09183, the first below 0.1 in size. The 0 in the first row is only a filler, which the
    // loop skips.
    const Expected expected[] = {
        {20, 787.2386, 0},        {40, 294.4258, -492.8},   {80, 7.066574, -287.4},      {160, 2.256438, -4.810},
        {320, 1.285422, -0.9710}, {640, 1.032440, -0.2530}, {1280, 0.9406063, -0.09183},
    };
    ASSERT_EQ(observer.passes.size(), 8u);
    EXPECT_EQ(observer.passes[0].StepCount, 10);  // the opening pass, compared with nothing
    EXPECT_FALSE(observer.passes[0].Error);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Shifted by one because the table leaves out the opening pass with 10 steps.
        const PassReport& pass = observer.passes[i + 1];
        EXPECT_EQ(pass.StepCount, expected[i].steps);
        // The margins are relative and follow the digits written in the table: seven for the end
        // Z, four for the error.
        EXPECT_NEAR(pass.End.Z, expected[i].endZ, std::fabs(expected[i].endZ) * 1e-6);
        EXPECT_EQ(*pass.Error, pass.End.Z - observer.passes[i].End.Z);
        if (i > 0) {
            EXPECT_NEAR(*pass.Error, expected[i].error, std::fabs(expected[i].error) * 1e-3);
        }
    }
}

TEST(RefineStepCount, RungeKuttaWorkedExample) {
    RecordingObserver observer;
    const RunSettings settings = DefaultSettings(IntegrationMethod::RungeKutta4);
    const RefinementResult result = RefineStepCount(kDefaults, settings, &observer);
    EXPECT_EQ(result.StepCount, 20);
    EXPECT_EQ(result.Step, 0.5);
    EXPECT_NEAR(result.End.Z, 0.8004063, 5e-8);
    // The search stops at 20 steps, so the 40-step and 80-step values have to come from passes run
    // directly. The margin of 5e-8 is half a unit of the seventh decimal written down.
    EXPECT_NEAR(RunPass(kDefaults, settings, 40).End.Z, 0.8641948, 5e-8);
    EXPECT_NEAR(RunPass(kDefaults, settings, 80).End.Z, 0.8659871, 5e-8);
    ASSERT_EQ(observer.passes.size(), 2u);
    EXPECT_EQ(*observer.passes[1].Error,
              RungeErrorEstimate(IntegrationMethod::RungeKutta4, result.End.Z, observer.passes[0].End.Z));
}

// The difference is divided by 2^p - 1, where p is the order of the method: 1 for Euler, which
// leaves 1.5 as it is, and 15 for the fourth-order method, which gives 1.5 / 15 = 0.1.
TEST(RungeErrorEstimate, RungeKuttaAcceptsFifteenTimesMoreReadily) {
    EXPECT_EQ(RungeErrorEstimate(IntegrationMethod::Euler, 1.5, 0), 1.5);
    EXPECT_EQ(RungeErrorEstimate(IntegrationMethod::RungeKutta4, 1.5, 0), 0.1);
    // The difference would be 2e308, above the largest double of about 1.8e308, and must be
    // reported instead of coming back as infinity.
    EXPECT_THROW(RungeErrorEstimate(IntegrationMethod::Euler, 1e308, -1e308), OverflowError);
}

TEST(RefineStepCount, AnErrorEqualToTheToleranceIsNotAccepted) {
    RecordingObserver observer;
    RefineStepCount(kDefaults, DefaultSettings(IntegrationMethod::Euler), &observer);
    RunSettings settings = DefaultSettings(IntegrationMethod::Euler);
    // Taken from a first run, so the tolerance is the very double the 1280-step pass is compared
    // with. The comparison is strict, so that pass now fails and the search doubles once more, to
    // 2560. The error is negative, hence the fabs.
    settings.Tolerance = std::fabs(*observer.passes.back().Error);
    EXPECT_EQ(RefineStepCount(kDefaults, settings).StepCount, 2560);
}

TEST(ReplayRun, HandsEveryStepAndEndsExactlyOnTheAcceptedPass) {
    for (IntegrationMethod method : {IntegrationMethod::Euler, IntegrationMethod::RungeKutta4}) {
        const RunSettings settings = DefaultSettings(method);
        const RefinementResult result = RefineStepCount(kDefaults, settings);
        CollectingSink sink;
        EXPECT_EQ(ReplayRun(kDefaults, settings, result.StepCount, sink), result.Step);
        // One point per step: the initial state is not among them. ASSERT, because back() on an
        // empty vector is undefined.
        ASSERT_EQ(sink.points.size(), static_cast<std::size_t>(result.StepCount));
        // Exact equality holds only while the replay does the same arithmetic in the same order as
        // the pass; a reordered sum in one of them could change the last bits.
        EXPECT_EQ(sink.points.back().Z, result.End.Z);
        EXPECT_EQ(sink.points.back().V, result.End.V);
        EXPECT_NEAR(sink.points.back().T, 10, 1e-12);
    }
}

TEST(ReplayRun, WorkedPoints) {
    CollectingSink euler;
    ReplayRun(kDefaults, DefaultSettings(IntegrationMethod::Euler), 1280, euler);
    EXPECT_EQ(euler.points[0].T, 0.0078125);
    EXPECT_EQ(euler.points[0].Z, 0);
    // From rest at Z = 0 the acceleration is 2.943, and 2.943 * 0.0078125 = 0.0229921875. Z is
    // still 0 at this point because Euler moves it with the velocity from before the step; the
    // next point has 0.0078125 * 0.0229921875 = 0.000179626.
    EXPECT_NEAR(euler.points[0].V, 0.0229921875, 1e-16);
    EXPECT_EQ(euler.points[1].T, 0.015625);
    EXPECT_NEAR(euler.points[1].Z, 0.000179626, 1e-9);
    EXPECT_NEAR(euler.points[1].V, 0.0459664, 1e-7);
    EXPECT_EQ(euler.points.back().T, 10);
    EXPECT_NEAR(euler.points.back().V, -0.09466793, 1e-8);

    CollectingSink rk;
    ReplayRun(kDefaults, DefaultSettings(IntegrationMethod::RungeKutta4), 20, rk);
    const TrajectoryPoint expected[] = {{0.5, 0.3151304, 1.0787474}, {1.0, 0.8494937, 0.8654753}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rk.points[i].T, expected[i].T);
        EXPECT_NEAR(rk.points[i].Z, expected[i].Z, 5e-8);
        EXPECT_NEAR(rk.points[i].V, expected[i].V, 5e-8);
    }
    EXPECT_NEAR(rk.points.back().Z, 0.8004063, 5e-8);
    EXPECT_NEAR(rk.points.back().V, 0.0384885, 5e-8);
}

TEST(Durations, ZeroDurationStaysAtTheInitialState) {
    const RunSettings settings{
        .InitialZ = 0.25, .InitialV = -3, .Duration = 0, .Tolerance = 0.1, .Method = IntegrationMethod::Euler};
    // With a step of 0 each pass ends where it began, so the first comparison gives an error of 0
    // and is accepted. That takes two passes, hence 20 steps and not 10.
    EXPECT_EQ(RefineStepCount(kDefaults, settings).StepCount, 20);
    CollectingSink sink;
    EXPECT_EQ(ReplayRun(kDefaults, settings, 20, sink), 0);
    ASSERT_EQ(sink.points.size(), 20u);
    for (const TrajectoryPoint& point : sink.points) {
        EXPECT_EQ(point.T, 0);
        EXPECT_EQ(point.Z, 0.25);
        EXPECT_EQ(point.V, -3);
    }
}

TEST(Durations, NegativeDurationRunsTimeBackwards) {
    const RunSettings settings{.Duration = -1, .Tolerance = 0.1, .Method = IntegrationMethod::RungeKutta4};
    const RefinementResult result = RefineStepCount(kDefaults, settings);
    EXPECT_LT(result.Step, 0);
    CollectingSink sink;
    ReplayRun(kDefaults, settings, result.StepCount, sink);
    // Starts at 1 since each point is compared with its predecessor; the step is negative, so T
    // must fall strictly.
    for (std::size_t i = 1; i < sink.points.size(); ++i) EXPECT_LT(sink.points[i].T, sink.points[i - 1].T);
    EXPECT_NEAR(sink.points.back().T, -1, 1e-12);
}

TEST(RefineStepCount, Failures) {
    // The returned closure captures by value. It therefore keeps its own settings, and noTolerance
    // can be changed and used again for the next check.
    const auto refine = [](ModelParams params, RunSettings settings, std::int32_t bound = kMaxStepCount) {
        return [=] { RefineStepCount(params, settings, nullptr, bound); };
    };
    RunSettings noTolerance = DefaultSettings(IntegrationMethod::Euler);
    noTolerance.Tolerance = 0;
    EXPECT_EQ(MessageOf(refine(kDefaults, noTolerance)), "Tolerance must be greater than 0");
    noTolerance.Tolerance = -1;
    EXPECT_EQ(MessageOf(refine(kDefaults, noTolerance)), "Tolerance must be greater than 0");

    RunSettings tight = DefaultSettings(IntegrationMethod::Euler);
    tight.Tolerance = 1e-300;
    // The bound is itself a step count that is still tried: at 160 steps the error is about -4.81,
    // far from 1e-300, and 320 would exceed the bound.
    EXPECT_EQ(MessageOf(refine(kDefaults, tight, 160)), "Tolerance not reached with 160 steps");

    EXPECT_EQ(
        MessageOf(refine({.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 0},
                         {.InitialZ = 1, .Duration = 10, .Tolerance = 0.1, .Method = IntegrationMethod::RungeKutta4})),
        "Floating point division by zero");
    // The initial Z decides the message when ScaleHeight is 0: Z = 1 above gives 1/0, a division
    // by zero, while Z = 0 here gives 0/0, an invalid operation.
    EXPECT_EQ(MessageOf(refine({.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 0},
                               {.Duration = 10, .Tolerance = 0.1, .Method = IntegrationMethod::Euler})),
              "Invalid floating point operation");
    // A state that grows past the double range some steps into a pass.
    EXPECT_EQ(
        MessageOf(refine({.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2},
                         {.InitialV = 1e306, .Duration = 1e4, .Tolerance = 0.1, .Method = IntegrationMethod::Euler})),
        "Floating point overflow");
}

// A ten-step opening pass too coarse for the model overflows; the refinement
// goes on with the 20-step pass untested, as this oracle of the rule does
// with whole passes.
TEST(RefineStepCount, AnOpeningPassThatFaultsLeavesTheFirstPassUntested) {
    struct Case {
        ModelParams params;
        RunSettings settings;
        std::int32_t expectedSteps;
    };
    const Case cases[] = {
        {{2.5, 1.3, 2}, {0, 0, 10, 0.1, IntegrationMethod::Euler}, 80},
        {{1, 1.3, 2}, {0, 0, 30, 0.1, IntegrationMethod::RungeKutta4}, 80},
    };
    for (const Case& c : cases) {
        // Run directly, the ten-step pass throws. Inside the search the same fault is only noted
        // in the pass's report.
        EXPECT_EQ(MessageOf([&] { RunPass(c.params, c.settings, 10); }), "Floating point overflow");
        PassResult previous = RunPass(c.params, c.settings, 20);
        PassResult accepted = previous;
        // The oracle first compares 40 steps with 20, so the 20-step pass is never judged itself.
        // The loop has no bound of its own and ends because both cases converge, at n = 80.
        for (std::int32_t n = 40;; n *= 2) {
            accepted = RunPass(c.params, c.settings, n);
            const double error = RungeErrorEstimate(c.settings.Method, accepted.End.Z, previous.End.Z);
            if (std::fabs(error) < c.settings.Tolerance) break;
            previous = accepted;
        }
        EXPECT_EQ(accepted.StepCount, c.expectedSteps);

        RecordingObserver observer;
        const RefinementResult result = RefineStepCount(c.params, c.settings, &observer);
        EXPECT_EQ(result.StepCount, accepted.StepCount);
        EXPECT_EQ(result.End.Z, accepted.End.Z);
        EXPECT_EQ(result.End.V, accepted.End.V);
        ASSERT_GE(observer.passes.size(), 3u);
        EXPECT_EQ(observer.passes[0].Failure, "Floating point overflow");
        EXPECT_EQ(observer.passes[1].StepCount, 20);
        // Neither an error nor a failure: the pass ran through but had nothing to be compared
        // with.
        EXPECT_FALSE(observer.passes[1].Error);
        EXPECT_FALSE(observer.passes[1].Failure);
        EXPECT_TRUE(observer.passes[2].Error);
    }
    // A fault in a compared pass still ends the run; so does one in every pass.
    EXPECT_EQ(MessageOf([] {
                  // With ScaleHeight 0 and Z = 1 every pass faults. Only the opening pass is
                  // forgiven, so the 20-step pass ends the run.
                  RefineStepCount({0.1, 1.3, 0}, {1, 0, 10, 0.1, IntegrationMethod::Euler});
              }),
              "Floating point division by zero");
    // The 20-step pass can be accepted only after a partner of its own.
    EXPECT_EQ(MessageOf([] {
                  // A tolerance of 1e9 would accept almost any difference, but the opening pass
                  // faulted and the bound of 20 rules out the 40-step partner, so no comparison
                  // takes place.
                  RefineStepCount({2.5, 1.3, 2}, {0, 0, 10, 1e9, IntegrationMethod::Euler}, nullptr, 20);
              }),
              "Tolerance not reached with 20 steps");
}

TEST(RunPass, ReportsProgressAndCanBeCancelled) {
    struct CancelAfterFirstReport : RecordingObserver {
        // Becomes true as soon as one report is stored, so the pass must stop after the first
        // interval, long before its 100000 steps.
        bool CancelRequested() const override { return !progress.empty(); }
    };
    CancelAfterFirstReport observer;
    const RunSettings settings = DefaultSettings(IntegrationMethod::Euler);
    EXPECT_THROW(RunPass(kDefaults, settings, 100000, {.Pass = 3, .Observer = &observer}), RunCancelled);
    ASSERT_EQ(observer.progress.size(), 1u);
    EXPECT_EQ(observer.progress[0].Pass, 3);
    EXPECT_EQ(observer.progress[0].StepCount, 100000);
    EXPECT_EQ(observer.progress[0].StepsDone, kProgressInterval);

    RecordingObserver all;
    RunPass(kDefaults, settings, 10000, {.Pass = 1, .Observer = &all});
    ASSERT_EQ(all.progress.size(), 3u);
    // The last report carries the full step count, so progress is seen to reach its end.
    EXPECT_EQ(all.progress.back().StepsDone, 10000);
}

}  // namespace
}  // namespace zevlon
