// How each event of the accepted pass converges: its time and value in
// every pass, the differences between successive passes and the order they
// show, and, where the reference's events are known, the true errors and
// their order. An event is the same event in every pass when it is the
// same kind (and level) and comes as many times after the first of its
// kind.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "simulation/run_event.h"
#include "simulation/run_observer.h"

namespace zevlon::study {

// What an event's value is: z at a turning point, v at a crossing.
double EventValue(const RunEvent& event);

struct EventInPass {
    int Pass = 0;
    std::int32_t StepCount = 0;
    std::optional<RunEvent> Event = {};         // none when the pass did not find it
    std::optional<double> TimeDifference = {};  // against the pass before
    std::optional<double> ObservedOrder = {};   // log2 of the ratio of the last two differences
    std::optional<double> TimeError = {};       // against the reference
    std::optional<double> ValueError = {};
    std::optional<double> TrueOrder = {};  // log2 of the ratio of the last two time errors
};

struct EventConvergence {
    RunEvent Accepted;
    int Ordinal = 0;  // 0 for the first event of its kind and level
    std::vector<EventInPass> Passes = {};
    std::optional<RunEvent> Reference = {};
};

// `reports` in pass order, the accepted pass last; `reference` the
// reference's events, or null.
std::vector<EventConvergence> EventConvergenceOf(std::span<const PassReport> reports,
                                                 const std::vector<RunEvent>* reference);

}  // namespace zevlon::study
