// The other method's refinement for the same inputs, pass after pass on one
// thread so that each pass's wall time is its own: what each accuracy costs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "simulation/model.h"
#include "simulation/pass_table.h"
#include "simulation/run_observer.h"

namespace zevlon::study {

IntegrationMethod OtherMethod(IntegrationMethod method);

struct TimedPass {
    PassReport Report;
    double WallSeconds = 0;
};

struct WorkPrecisionCallbacks {
    std::function<void(const TimedPass&)> PassFinished;  // on the running thread, in pass order
    std::function<void(const RunProgress&)> Progress;
    const std::atomic<bool>* Cancel = nullptr;  // true ends the run with RunCancelled
};

// Refines with `settings.Method` as a START does, up to `maxStepCount`;
// returns the accepted count. Throws what the refinement throws.
std::int32_t RunTimedRefinement(const ModelParams& params, const RunSettings& settings,
                                const WorkPrecisionCallbacks& callbacks, std::int32_t maxStepCount);

// A refinement's passes made elsewhere (a START's, side by side with the
// charts' recording), run again with `settings.Method` as RunTimedRefinement
// runs its own, so that their wall times are measured alike; each reported
// in order with its row's pass number and estimate. A faulted row is not run
// again. Throws RunCancelled when cancelled.
void TimePasses(const ModelParams& params, const RunSettings& settings, std::span<const PassTableRow> passes,
                const WorkPrecisionCallbacks& callbacks);

}  // namespace zevlon::study
