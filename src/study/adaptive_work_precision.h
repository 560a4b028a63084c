// The adaptive methods' side of the work-precision diagram: each method run
// at tolerances a decade apart, each run on its own and timed, so its true
// error can be set against its rate evaluations and its wall time beside
// the refinement's passes; and one run whose accepted steps are kept, for
// the step dots that show where the controller put them.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "simulation/adaptive_run.h"

namespace zevlon::study {

struct TimedAdaptiveRun {
    AdaptiveMethod Method = AdaptiveMethod::DormandPrince5;
    double Tolerance = 0;  // rtol = atol
    AdaptiveResult Result;
    double WallSeconds = 0;
    std::vector<TrajectoryPoint> Steps;  // kept for the run of the steps' tolerance only
    std::optional<std::string> Failure;  // the message of a run that ended without a result
};

// 1E-2, 1E-3, ... down to what the method reaches in double: 1E-11 for
// Dormand–Prince 5(4), 1E-13 for the Taylor method.
std::vector<double> AdaptiveTolerances(AdaptiveMethod method);

// Dormand–Prince 5(4) at `stepsTolerance` with its steps kept first, then
// both methods at each of their tolerances, each reported when done (on the
// running thread); a run that fails is reported with its message. Throws RunCancelled when
// `cancel` becomes true.
void RunTimedAdaptive(const ModelParams& params, const RunSettings& settings, double stepsTolerance,
                      const std::function<void(const TimedAdaptiveRun&)>& finished, const std::atomic<bool>* cancel);

}  // namespace zevlon::study
