// Step refinement one pass after another: the step count doubles until two
// successive passes agree (Runge's rule). And the replay of one pass of a
// given count, for points that no sink recorded while the pass ran (the
// batch tool's points file, the window's export of the points); a START in
// the window takes its points from the pass's own sink and replays nothing.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "simulation/model.h"
#include "simulation/pass.h"
#include "simulation/run_observer.h"

namespace zevlon {

// The pass index reported while replaying.
inline constexpr int kReplayPass = -1;
// Refinement opens with a pass of this many steps, then doubles before each pass.
inline constexpr std::int32_t kInitialStepCount = 10;
// 10 * 2^27: the last count before doubling leaves the signed 32-bit range.
inline constexpr std::int32_t kMaxStepCount = 1342177280;
// Pass p of a refinement (0 for the opening pass) makes 10 * 2^p steps; the
// last pass there can be is the one of kMaxStepCount steps.
inline constexpr int kLastPass = 27;
constexpr std::int32_t StepCountOfPass(int pass) { return kInitialStepCount << pass; }
static_assert(kMaxStepCount == StepCountOfPass(kLastPass) && static_cast<std::int64_t>(kMaxStepCount) * 2 > INT32_MAX,
              "the bound is the last doubled count inside the signed 32-bit range");

// Whether refinement can end with a pass of `count` steps: one of 20, 40,
// ..., kMaxStepCount.
constexpr bool IsComparedStepCount(std::int64_t count) {
    for (int pass = 1; pass <= kLastPass; ++pass) {
        if (StepCountOfPass(pass) == count) return true;
    }
    return false;
}

struct RefinementResult {
    std::int32_t StepCount = 0;  // the accepted pass's count (at least 20)
    double Step = 0;
    BallState End;  // the accepted pass's end state
};

// The error estimate of a pass against the pass with half its steps.
double RungeErrorEstimate(IntegrationMethod method, double endZ, double previousEndZ);

// The opening pass only gives the first compared pass a partner. When its
// step is too coarse for the model (an unstable step that overflows), the
// first compared pass is run untested and the second is compared with it:
// the message of the opening pass's floating-point fault, or none for any
// other failure, which ends the run as every pass's fault does.
std::optional<std::string> OpeningPassFault(const std::exception_ptr& failure);

// Throws RefinementError when the tolerance is not positive or is not met
// by the pass of `maxStepCount` steps, a floating-point fault, or RunCancelled.
RefinementResult RefineStepCount(const ModelParams& params, const RunSettings& settings,
                                 RunObserver* observer = nullptr, std::int32_t maxStepCount = kMaxStepCount);

// Repeats the pass of `stepCount` steps and hands every state after a step to
// the sink; returns the step. The last point equals the pass's end exactly.
double ReplayRun(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount, TrajectorySink& sink,
                 RunObserver* observer = nullptr);

}  // namespace zevlon
