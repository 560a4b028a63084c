// A run with local error control: an embedded Runge–Kutta pair (or another
// method with its own step rule) steps from time 0 to the duration, each
// step's size chosen by the controller, a rejected step tried again with a
// smaller one. The same inputs as a pass (the settings' method is not
// read), the same observer and sink: progress, cancellation and the points
// after every accepted step.
#pragma once

#include <cstdint>
#include <string_view>

#include "simulation/model.h"
#include "simulation/run_observer.h"
#include "simulation/step_size_controller.h"

namespace zevlon {

enum class AdaptiveMethod {
    DormandPrince5,  // the 5(4) pair with the standard controller
    Taylor,          // the model's Taylor series of variable order (taylor_method.h)
};

// Steps tried (accepted and rejected) before a run gives up.
inline constexpr std::int64_t kMaxAdaptiveSteps = 100'000'000;
// A run's progress is its time done, reported as StepsDone of this many.
inline constexpr std::int32_t kAdaptiveProgressUnits = 1 << 20;

struct AdaptiveResult {
    std::int64_t Steps = 0;     // accepted
    std::int64_t Rejected = 0;  // tried again with a smaller step (none for the Taylor method)
    // Of the acceleration, the first-step guess's included; for the Taylor
    // method its series terms (one step of order p counts p).
    std::int64_t Evaluations = 0;
    BallState End;  // Accel is not set
};

struct AdaptiveHooks {
    RunObserver* Observer = nullptr;  // progress and cancellation
    TrajectorySink* Sink = nullptr;   // (T, Z, V) after every accepted step
};

// Throws ToleranceNotPositiveError unless rtol >= 0 and atol > 0; RefinementError "Tolerance not reached with N steps"
// when `maxSteps` tries do not reach the end; the rates' floating-point faults; RunCancelled.
AdaptiveResult RunAdaptive(const ModelParams& params, const RunSettings& settings, AdaptiveMethod method,
                           ErrorTolerances tolerances, const AdaptiveHooks& hooks = {},
                           std::int64_t maxSteps = kMaxAdaptiveSteps);

}  // namespace zevlon
