/*
 * Runs one variant to a VariantOutcome, by a single pass when FixedSteps is set and by refinement
 * otherwise. Both routes get the same VariantObserver, which relays the cancel flag and collects
 * pass reports into the outcome being built. An Error from either route becomes text in the
 * outcome.
 */
#include "inputs/variant_run.h"

#include "numeric/number_text.h"
#include "simulation/concurrent_refinement.h"
#include "simulation/pass.h"
#include "simulation/run_errors.h"

namespace zevlon {
namespace {

class VariantObserver : public RunObserver {
public:
    VariantObserver(VariantOutcome& outcome, bool keepPasses, const std::atomic<bool>* cancel)
        : outcome_(outcome), keepPasses_(keepPasses), cancel_(cancel) {}
    void OnPassFinished(const PassReport& report) override {
        if (keepPasses_) outcome_.Passes.push_back(report);
    }
    // Relaxed order is enough: the flag is only polled, and no other data is read on the strength
    // of it.
    bool CancelRequested() const override { return cancel_ && cancel_->load(std::memory_order_relaxed); }

private:
    VariantOutcome& outcome_;
    bool keepPasses_;
    const std::atomic<bool>* cancel_;
};

}  // namespace

VariantOutcome RunVariant(const RunInputs& inputs, const VariantRunOptions& options, const std::atomic<bool>* cancel) {
    VariantOutcome outcome;
    VariantObserver observer(outcome, options.KeepPasses, cancel);
    try {
        if (options.FixedSteps) {
            const PassResult pass =
                RunPass(inputs.Params, inputs.Settings, *options.FixedSteps, {0, &observer, nullptr});
            // Reported by hand, so that KeepPasses yields the one pass here too, with neither
            // estimate nor failure. A pass that throws does not get this far.
            observer.OnPassFinished({0, pass.StepCount, pass.End, std::nullopt, std::nullopt});
            outcome.Result = RefinementResult{pass.StepCount, pass.Step, pass.End};
        } else {
            // The single run's own refinement: its passes run ahead on cores
            // the other rows leave idle, to the outcome of one pass after another.
            const ConcurrencyOptions concurrency{.Threads = options.RefinementThreads,
                                                 .MaxStepCount = options.MaxStepCount};
            outcome.Result = RefineConcurrently(inputs.Params, inputs.Settings, &observer, concurrency).Accepted;
        }
    } catch (const Error& error) {
        // A failed variant has no Result, which AppendVariantResult tests; passes gathered before
        // the failure stay.
        outcome.Result.reset();
        outcome.Error = MessageWithPeriod(error.what());
    }
    return outcome;
}

}  // namespace zevlon
