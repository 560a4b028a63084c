/*
 * Checks the concurrent refinement against the sequential one, which serves as the reference: both
 * must give the same accepted pass, or fail with the same message, whatever the number of threads.
 * The table cases compare outcomes only. The later tests follow what goes with a run: the points
 * kept by the accepted pass's sink, the error forecast, failures in passes run ahead, and the
 * reports to an observer. Most runs share kDefaults and kEuler, which are accepted at 1280 steps,
 * and set PooledFromSteps to 0 so that even the shortest passes may go to the pool.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "simulation/concurrent_refinement.h"
#include "simulation/run.h"
#include "simulation/run_errors.h"

namespace zevlon {
namespace {

struct Case {
    const char* name;
    ModelParams params;
    RunSettings settings;
    // Caps the refinement. BoundNotReached lowers it to 2560 = 10 * 2^8, so a tolerance that
    // cannot be met gives up after pass 8 instead of going on to kMaxStepCount.
    std::int32_t maxStepCount = kMaxStepCount;
};

// Either the accepted pass or the failure's message.
struct Outcome {
    // A failure leaves the numbers at zero and is told apart by its message.
    std::int32_t stepCount = 0;
    double step = 0, endZ = 0, endV = 0;
    std::string failure;
    // Compares the doubles exactly, with no tolerance: a concurrent run has to repeat the
    // sequential arithmetic bit for bit.
    bool operator==(const Outcome&) const = default;
};

// Turns a run into a value, so that a case expected to fail is compared just like one that
// succeeds. Only Error is caught; another exception leaves the function and fails the test.
template <class Refine>
Outcome OutcomeOf(Refine refine) {
    try {
        const RefinementResult result = refine();
        return {result.StepCount, result.Step, result.End.Z, result.End.V, ""};
    } catch (const Error& error) {
        return {0, 0, 0, 0, error.what()};
    }
}

// The accepted cases cover both methods, a negative and a zero duration, and opening passes that
// fault; the rest must fail in the same way on both sides. ZeroDivide and Invalid both have a zero
// ScaleHeight, but only ZeroDivide starts at z = 1, where the exponent divides 1 by 0. The names
// become test names, so they must be unique and made of letters, digits or underscores.
const Case kCases[] = {
    {"EulerDefaults",
     {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2},
     {.Duration = 10, .Tolerance = 0.1, .Method = IntegrationMethod::Euler}},
    {"RungeKuttaDefaults",
     {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2},
     {.Duration = 10, .Tolerance = 0.1, .Method = IntegrationMethod::RungeKutta4}},
    {"RungeKuttaTight",
     {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2},
     {.Duration = 10, .Tolerance = 1e-9, .Method = IntegrationMethod::RungeKutta4}},
    {"EulerBackwards",
     {.Drag = 0.3, .RelDensity = 2, .ScaleHeight = 1},
     {.InitialZ = 1, .InitialV = -2, .Duration = -5, .Tolerance = 1e-3, .Method = IntegrationMethod::Euler}},
    {"ZeroDuration",
     {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2},
     {.InitialZ = 0.5, .InitialV = 1, .Duration = 0, .Tolerance = 0.1, .Method = IntegrationMethod::Euler}},
    {"BoundNotReached",
     {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2},
     {.Duration = 10, .Tolerance = 1e-300, .Method = IntegrationMethod::Euler},
     2560},
    {"NoTolerance",
     {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2},
     {.Duration = 10, .Tolerance = 0, .Method = IntegrationMethod::Euler}},
    {"ZeroDivide",
     {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 0},
     {.InitialZ = 1, .Duration = 10, .Tolerance = 0.1, .Method = IntegrationMethod::RungeKutta4}},
    {"Invalid",
     {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 0},
     {.Duration = 10, .Tolerance = 0.1, .Method = IntegrationMethod::Euler}},
    {"Overflow",
     {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2},
     {.InitialV = 1e306, .Duration = 1e4, .Tolerance = 0.1, .Method = IntegrationMethod::Euler}},
    // The ten-step opening pass overflows; the refinement goes on without it.
    {"EulerOpeningPassFaults",
     {.Drag = 2.5, .RelDensity = 1.3, .ScaleHeight = 2},
     {.Duration = 10, .Tolerance = 0.1, .Method = IntegrationMethod::Euler}},
    {"RungeKuttaOpeningPassFaults",
     {.Drag = 1, .RelDensity = 1.3, .ScaleHeight = 2},
     {.Duration = 30, .Tolerance = 1e-7, .Method = IntegrationMethod::RungeKutta4}},
};

class ConcurrentRefinement : public testing::TestWithParam<Case> {};

// The sequential outcome is computed once and each thread count is held against it, so a result
// that depends on scheduling shows up as a difference from a fixed reference.
TEST_P(ConcurrentRefinement, MatchesThePassesOneAfterAnother) {
    const Case& c = GetParam();
    const Outcome sequential =
        OutcomeOf([&] { return RefineStepCount(c.params, c.settings, nullptr, c.maxStepCount); });
    // One thread leaves no second one to run ahead, two is the least with real overlap, and five
    // lets several passes be under way together.
    for (int threads : {1, 2, 5}) {
        // Every pass may go to the pool, however short.
        ConcurrencyOptions options{.Threads = threads, .MaxStepCount = c.maxStepCount};
        options.PooledFromSteps = 0;
        const Outcome concurrent =
            OutcomeOf([&] { return RefineConcurrently(c.params, c.settings, nullptr, options).Accepted; });
        EXPECT_EQ(concurrent, sequential) << threads << " threads: " << concurrent.failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ConcurrentRefinement, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keeps copies of the points, since a batch is only a span and owns nothing.
struct CountingSink : TrajectorySink {
    std::vector<TrajectoryPoint> points;
    void OnPoints(std::span<const TrajectoryPoint> batch) override {
        points.insert(points.end(), batch.begin(), batch.end());
    }
};

// Fails the passes from a given one on, as a fault there would.
struct Factory : SinkFactoryOf<CountingSink> {
    // High enough that no pass here reaches it. The lambda reads the field at each call, so a test
    // can lower it after construction; it also holds this, so a copied Factory would still read
    // the original's value.
    int failFrom = 1000;
    Factory()
        : SinkFactoryOf([this](int pass, std::int32_t) {
              if (pass >= failFrom) throw OverflowError();
              return std::make_unique<CountingSink>();
          }) {}
};

// The sinks pointer is not owned: the factory must outlive the run. The observer tests pass null,
// as they look at no points.
ConcurrencyOptions Pooled(int threads, PassSinkFactory* sinks) {
    ConcurrencyOptions options{.Threads = threads, .Sinks = sinks};
    options.PooledFromSteps = 0;
    return options;
}

const ModelParams kDefaults{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};
// With kDefaults this is accepted in pass 7, since the passes start at 10 steps and double: 10 *
// 2^7 = 1280. The tests below rely on that number.
const RunSettings kEuler{.Duration = 10, .Tolerance = 0.1, .Method = IntegrationMethod::Euler};

TEST(ConcurrentRefinementSinks, TheAcceptedPassRecordsWhatTheReplayHandsOver) {
    Factory factory;
    ConcurrentRefinementResult result = RefineConcurrently(kDefaults, kEuler, nullptr, Pooled(4, &factory));
    // Stops here on another count, because the replay below is fixed at 1280 steps and would no
    // longer describe the same pass.
    ASSERT_EQ(result.Accepted.StepCount, 1280);
    CountingSink replayed;
    ReplayRun(kDefaults, kEuler, 1280, replayed);
    // Hands over the accepted pass's sink under its own type, so its points can be read without a
    // cast.
    const std::unique_ptr<CountingSink> accepted = factory.Adopt(result);
    const auto& recorded = accepted->points;
    ASSERT_EQ(recorded.size(), replayed.points.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        ASSERT_EQ(recorded[i].T, replayed.points[i].T);
        ASSERT_EQ(recorded[i].Z, replayed.points[i].Z);
        ASSERT_EQ(recorded[i].V, replayed.points[i].V);
    }
}

TEST(ConcurrentRefinementSinks, AnAcceptedPassThatDidNotRecordIsRunAgain) {
    Factory factory;
    RunSettings settings = kEuler;
    settings.Tolerance = 1e-3;
    ConcurrencyOptions options = Pooled(2, &factory);
    // Together with the zero margin this keeps the accepted pass from recording while it runs, so
    // Adopt has to supply the points by another run of it.
    options.AlwaysRecordUpTo = 0;
    options.RecordMargin = 0;  // no pass records once the forecast is known
    ConcurrentRefinementResult result = RefineConcurrently(kDefaults, settings, nullptr, options);
    CountingSink replayed;
    ReplayRun(kDefaults, settings, result.Accepted.StepCount, replayed);
    const std::unique_ptr<CountingSink> accepted = factory.Adopt(result);
    const auto& recorded = accepted->points;
    ASSERT_EQ(recorded.size(), replayed.points.size());
    // The last recorded point must be the very end state of the accepted pass; the middle one is a
    // sample from inside the run.
    EXPECT_EQ(recorded.back().Z, result.Accepted.End.Z);
    EXPECT_EQ(recorded[recorded.size() / 2].V, replayed.points[recorded.size() / 2].V);
}

TEST(ErrorForecast, FollowsASteadyFallAndNotAnErraticOne) {
    // The first entry belongs to pass 1, the first with a predecessor to compare with, so the
    // fifth is the error of pass 5. The sign does not matter, only the size.
    const double halving[] = {-0.97, -0.25, -0.092, -0.039, -0.018};
    const ErrorForecast steady = ErrorForecast::From(halving, IntegrationMethod::Euler);
    ASSERT_TRUE(steady.Known());
    // 0.018 falls by the method's own 1/2 (faster falls are not trusted).
    EXPECT_DOUBLE_EQ(steady.ErrorOf(6), 0.009);
    // From 0.018 at pass 5, halving 14 times gives about 1.1e-6, still too large; the 15th gives
    // about 5.5e-7, hence pass 20.
    EXPECT_EQ(steady.AcceptancePass(1e-6, 27), 20);
    // By pass 27 the forecast has only fallen to about 4e-9, so no pass within the limit qualifies
    // and the answer is -1.
    EXPECT_EQ(steady.AcceptancePass(1e-300, 27), -1);

    // The ratios jump from about 0.0001 to 0.58 and back to 0.017, so no single rate describes
    // them.
    const double erratic[] = {-6e6, -492.8, -287.4, -4.81};
    EXPECT_FALSE(ErrorForecast::From(erratic, IntegrationMethod::Euler).Known());
    const double growing[] = {0.1, 0.2, 0.4};
    EXPECT_FALSE(ErrorForecast::From(growing, IntegrationMethod::Euler).Known());
    const double rungeKutta[] = {1e-3, 6e-5, 4e-6};
    // The last ratio, 4e-6 / 6e-5 = 1/15, is slower than the method's 1/16 and is therefore the
    // one used: 1/16 would give 2.5e-7, outside the margin around 2.67e-7.
    EXPECT_NEAR(ErrorForecast::From(rungeKutta, IntegrationMethod::RungeKutta4).ErrorOf(4), 4e-6 / 15, 1e-9);
}

TEST(ConcurrentRefinementSinks, OnlyAFailureThatTheOrderReachesCounts) {
    // The accepted pass (7, 1280 steps) holds back its sink until a later
    // pass has failed, so the failure surely happened before the decision.
    struct HoldingFactory : SinkFactoryOf<CountingSink> {
        std::mutex mutex;
        std::condition_variable changed;
        bool laterPassFailed = false;
        HoldingFactory()
            : SinkFactoryOf([this](int pass, std::int32_t) {
                  std::unique_lock lock(mutex);
                  if (pass >= 8) {
                      laterPassFailed = true;
                      changed.notify_all();
                      throw OverflowError();
                  }
                  // Waiting releases the mutex, without which the later pass could not get in to
                  // fail. The predicate covers a failure that came first, and the time limit turns
                  // a missing one into a failed expectation instead of a hang.
                  if (pass == 7) changed.wait_for(lock, std::chrono::seconds(10), [this] { return laterPassFailed; });
                  return std::make_unique<CountingSink>();
              }) {}
    };
    HoldingFactory holding;
    EXPECT_EQ(RefineConcurrently(kDefaults, kEuler, nullptr, Pooled(6, &holding)).Accepted.StepCount, 1280);
    EXPECT_TRUE(holding.laterPassFailed);

    Factory factory;
    // Pass 3 comes before the accepted pass 7, so here the failure is reached in order and must
    // surface.
    factory.failFrom = 3;
    EXPECT_THROW(RefineConcurrently(kDefaults, kEuler, nullptr, Pooled(6, &factory)), OverflowError);
}

TEST(ConcurrentRefinementObserver, ReportsPassesInOrderAndCancels) {
    struct Observer : RunObserver {
        std::vector<int> passes;
        int progressReports = 0;
        bool cancelAtFirstProgress = false;
        void OnPassFinished(const PassReport& report) override { passes.push_back(report.Pass); }
        void OnProgress(const RunProgress&) override { ++progressReports; }
        bool CancelRequested() const override { return cancelAtFirstProgress && progressReports > 0; }
    };
    Observer inOrder;
    RefineConcurrently(kDefaults, kEuler, &inOrder, Pooled(3, nullptr));
    EXPECT_EQ(inOrder.passes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    Observer cancelling;
    cancelling.cancelAtFirstProgress = true;
    RunSettings endless = kEuler;
    // Never met, so the run cannot be accepted before the cancellation takes effect.
    endless.Tolerance = 1e-300;
    EXPECT_THROW(RefineConcurrently(kDefaults, endless, &cancelling, Pooled(3, nullptr)), RunCancelled);
}

// With every progress report the observer learns of the passes the pool
// runs ahead: beyond the pass under way, in pass order, no more steps done
// than they have, and the threads the run works with.
TEST(ConcurrentRefinementObserver, ReportsThePassesRunAhead) {
    struct Observer : RunObserver {
        int currentPass = 0;
        int reports = 0;
        bool consistent = true;
        void OnPassesAhead(const PassesAhead& ahead) override {
            ++reports;
            consistent = consistent && ahead.Threads == 3;
            // Each listed pass must exceed the one before it, starting from the pass under way:
            // with pass 4 running, 5 then 6 is fine, while 4 or a repeated 5 is not.
            int previous = currentPass;
            for (int i = 0; i < ahead.Count; ++i) {
                const PassAhead& p = ahead.Passes[static_cast<std::size_t>(i)];
                consistent = consistent && p.Pass > previous && p.StepsDone <= StepCountOfPass(p.Pass) &&
                             (!p.Finished || p.StepsDone == StepCountOfPass(p.Pass));
                previous = p.Pass;
            }
        }
        // Once a pass is reported finished, the next one is the pass under way.
        void OnPassFinished(const PassReport& report) override { currentPass = report.Pass + 1; }
    };
    Observer observer;
    RunSettings settings = kEuler;
    settings.Tolerance = 1e-4;
    RefineConcurrently(kDefaults, settings, &observer, Pooled(3, nullptr));
    EXPECT_GT(observer.reports, 0);
    EXPECT_TRUE(observer.consistent);
}

}  // namespace
}  // namespace zevlon
