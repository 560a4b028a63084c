/*
 * Times the adaptive methods over a range of tolerances and hands each run to a callback as it
 * ends. RunTimedAdaptive sends every run through one lambda, which times it, turns a failure into
 * a message and lets a cancellation through to the caller.
 */
#include "study/adaptive_work_precision.h"

#include <chrono>
#include <span>

#include "numeric/math_errors.h"
#include "numeric/number_text.h"
#include "simulation/run_errors.h"

namespace zevlon::study {
namespace {

class CancelFlag : public RunObserver {
public:
    explicit CancelFlag(const std::atomic<bool>* cancel) : cancel_(cancel) {}
    // A null flag means that the runs cannot be cancelled.
    bool CancelRequested() const override { return cancel_ && cancel_->load(); }

private:
    const std::atomic<bool>* cancel_;
};

class KeptSteps : public TrajectorySink {
public:
    explicit KeptSteps(std::vector<TrajectoryPoint>& steps) : steps_(steps) {}
    void OnPoints(std::span<const TrajectoryPoint> points) override {
        steps_.insert(steps_.end(), points.begin(), points.end());
    }

private:
    std::vector<TrajectoryPoint>& steps_;
};

}  // namespace

std::vector<double> AdaptiveTolerances(AdaptiveMethod method) {
    const int finest = method == AdaptiveMethod::Taylor ? 13 : 11;
    std::vector<double> tolerances;
    // Each a decimal power read as such, not a product's rounding.
    static constexpr double kPowers[] = {1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13};
    // Decade 2 is at index 0 and decade 13 at index 11, the last entry, so a finer limit needs a
    // longer table.
    for (int decade = 2; decade <= finest; ++decade) tolerances.push_back(kPowers[decade - 2]);
    return tolerances;
}

void RunTimedAdaptive(const ModelParams& params, const RunSettings& settings, double stepsTolerance,
                      const std::function<void(const TimedAdaptiveRun&)>& finished, const std::atomic<bool>* cancel) {
    CancelFlag observer(cancel);
    const auto run = [&](AdaptiveMethod method, double tolerance, bool keepSteps) {
        TimedAdaptiveRun timed{
            .Method = method, .Tolerance = tolerance, .Result = {}, .WallSeconds = 0, .Steps = {}, .Failure = {}};
        KeptSteps sink(timed.Steps);
        // The sink gets only the states after a step, so the starting point is put in by hand.
        if (keepSteps) timed.Steps.push_back({0, settings.InitialZ, settings.InitialV});
        try {
            const auto start = std::chrono::steady_clock::now();
            timed.Result = RunAdaptive(params, settings, method, {tolerance, tolerance},
                                       {.Observer = &observer, .Sink = keepSteps ? &sink : nullptr});
            timed.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } catch (const RunCancelled&) {
            // RunCancelled is itself an Error: without this earlier handler a cancellation would
            // be reported as a failed run and the loop would go on.
            throw;
        } catch (const Error& failure) {
            // WallSeconds stays 0 here, and kept steps may already be in Steps.
            timed.Failure = MessageWithPeriod(failure.what());  // a fault or the step bound: no point to draw
        }
        finished(timed);
    };
    // A tolerance of zero or below leaves out the run with kept steps.
    if (stepsTolerance > 0) run(AdaptiveMethod::DormandPrince5, stepsTolerance, true);
    for (AdaptiveMethod method : {AdaptiveMethod::DormandPrince5, AdaptiveMethod::Taylor}) {
        for (double tolerance : AdaptiveTolerances(method)) run(method, tolerance, false);
    }
}

}  // namespace zevlon::study
