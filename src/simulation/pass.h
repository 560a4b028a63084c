// One pass: integrate from time 0 to the duration with a constant step.
// A pass is a pure function of its inputs and its step count, with a state
// of its own, so passes may run side by side.
#pragma once

#include <cstdint>
#include <vector>

#include "simulation/model.h"
#include "simulation/run_event.h"
#include "simulation/run_observer.h"

namespace zevlon {

struct PassResult {
    std::int32_t StepCount = 0;
    double Step = 0;  // Duration / StepCount
    BallState End;
    std::vector<RunEvent> Events;  // in time order, when asked for
};

struct PassHooks {
    int Pass = 0;                          // reported with the progress
    RunObserver* Observer = nullptr;       // progress and cancellation
    TrajectorySink* Sink = nullptr;        // receives (T, Z, V) after every step
    const EventRequest* Events = nullptr;  // the events to find, or none
};

// Steps between two progress reports (and cancellation checks).
inline constexpr std::int32_t kProgressInterval = 4096;

// Runs `stepCount` steps of the settings' method (none when stepCount <= 0).
// Throws the floating-point faults, or RunCancelled.
PassResult RunPass(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount,
                   const PassHooks& hooks = {});

}  // namespace zevlon
