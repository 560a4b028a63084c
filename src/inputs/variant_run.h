// One variant computed exactly as the batch tool computes a single run with
// the same inputs: refinement (or one pass of a fixed count), the accepted
// pass's end, or the failure with the message the tool prints for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inputs/run_inputs.h"
#include "simulation/run.h"

namespace zevlon {

struct VariantRunOptions {
    std::optional<std::int32_t> FixedSteps;  // one pass of this many steps instead of refining
    std::int32_t MaxStepCount = kMaxStepCount;
    bool KeepPasses = false;  // every pass's report in the outcome
    // Threads for one refinement's passes (0: as many as a single run takes).
    // Its outcome is the same with any number.
    int RefinementThreads = 0;
};

struct VariantOutcome {
    std::optional<RefinementResult> Result;  // none when the model failed
    std::string Error;                       // then: the message with the error box's period
    std::vector<PassReport> Passes;          // with KeepPasses, in pass order
};

// A failure of the model is an outcome, not an exception; `cancel`, when set,
// ends the run early (the outcome is then of no use). Running out of memory throws.
VariantOutcome RunVariant(const RunInputs& inputs, const VariantRunOptions& options,
                          const std::atomic<bool>* cancel = nullptr);

}  // namespace zevlon
