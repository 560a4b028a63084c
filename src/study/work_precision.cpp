/*
 * Times passes through an observer that reads a steady clock as each pass ends and hands the
 * report with its seconds to the caller's callbacks. The refinement is given this observer
 * directly, while the rerun of known rows also notifies it by hand after each pass, so both share
 * one timing rule.
 */
#include "study/work_precision.h"

#include <chrono>

#include "simulation/pass.h"
#include "simulation/run.h"

namespace zevlon::study {
namespace {

class TimingObserver : public RunObserver {
public:
    explicit TimingObserver(const WorkPrecisionCallbacks& callbacks) : callbacks_(callbacks) {}
    void OnProgress(const RunProgress& progress) override {
        if (callbacks_.Progress) callbacks_.Progress(progress);
    }
    // The passes run one after another: a pass's time is the time since the
    // one before it ended.
    void OnPassFinished(const PassReport& report) override {
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        if (callbacks_.PassFinished) callbacks_.PassFinished({report, seconds});
    }
    bool CancelRequested() const override { return callbacks_.Cancel && callbacks_.Cancel->load(); }

private:
    using Clock = std::chrono::steady_clock;
    // Held by reference: the callbacks must outlive the observer, which here lives only for one
    // call.
    const WorkPrecisionCallbacks& callbacks_;
    // Starts at construction, so passes ending 2 s and 5 s later get 2 s and 3 s.
    Clock::time_point last_ = Clock::now();
};

}  // namespace

IntegrationMethod OtherMethod(IntegrationMethod method) {
    return method == IntegrationMethod::Euler ? IntegrationMethod::RungeKutta4 : IntegrationMethod::Euler;
}

std::int32_t RunTimedRefinement(const ModelParams& params, const RunSettings& settings,
                                const WorkPrecisionCallbacks& callbacks, std::int32_t maxStepCount) {
    TimingObserver observer(callbacks);
    return RefineStepCount(params, settings, &observer, maxStepCount).StepCount;
}

void TimePasses(const ModelParams& params, const RunSettings& settings, std::span<const PassTableRow> passes,
                const WorkPrecisionCallbacks& callbacks) {
    TimingObserver observer(callbacks);
    for (const PassTableRow& row : passes) {
        // Skipped before any work, so it adds no pass time to the next row's interval.
        if (row.Failure) continue;
        const PassResult result = RunPass(params, settings, row.StepCount, {.Pass = row.Pass, .Observer = &observer});
        // The estimate is the row's own; only End and the time come from the rerun.
        observer.OnPassFinished({.Pass = row.Pass, .StepCount = row.StepCount, .End = result.End, .Error = row.Error});
    }
}

}  // namespace zevlon::study
