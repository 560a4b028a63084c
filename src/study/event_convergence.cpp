/*
 * Takes the last report's events as the list to follow and looks each one up in all the reports by
 * kind, level and ordinal, never by closeness in time. The passes are walked in order, because a
 * row takes its time difference and both orders from the row stored just before it. A missing
 * match leaves the dependent fields empty and does not stop the walk.
 */
#include "study/event_convergence.h"

#include <cmath>

namespace zevlon::study {
namespace {

// The count runs down only on events of the right kind and level, since && stops before the
// decrement on the others. With ordinal 1 the first match lowers it to 0 and the second is
// returned.
std::optional<RunEvent> FindEvent(const std::vector<RunEvent>& events, const RunEvent& like, int ordinal) {
    for (const RunEvent& event : events) {
        if (event.Kind == like.Kind && event.Level == like.Level && ordinal-- == 0) return event;
    }
    return std::nullopt;
}

// The order a halving of the step shows: log2 of the ratio of the errors
// (or differences) before and after it; none where either is zero.
std::optional<double> OrderOf(const std::optional<double>& before, const std::optional<double>& after) {
    if (!before || !after || *before == 0 || *after == 0) return std::nullopt;
    // The absolute values let an order be found across a change of sign: 0.04 and then -0.01 gives
    // log2(4) = 2.
    return std::log2(std::fabs(*before) / std::fabs(*after));
}

}  // namespace

double EventValue(const RunEvent& event) { return IsTurningPoint(event.Kind) ? event.Z : event.V; }

std::vector<EventConvergence> EventConvergenceOf(std::span<const PassReport> reports,
                                                 const std::vector<RunEvent>* reference) {
    std::vector<EventConvergence> result;
    if (reports.empty()) return result;
    const std::vector<RunEvent>& accepted = reports.back().Events;
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        EventConvergence convergence{.Accepted = accepted[i]};
        for (std::size_t j = 0; j < i; ++j) {
            if (accepted[j].Kind == accepted[i].Kind && accepted[j].Level == accepted[i].Level) ++convergence.Ordinal;
        }
        if (reference) convergence.Reference = FindEvent(*reference, accepted[i], convergence.Ordinal);
        for (const PassReport& report : reports) {
            EventInPass row{.Pass = report.Pass, .StepCount = report.StepCount};
            if (!report.Failure) row.Event = FindEvent(report.Events, accepted[i], convergence.Ordinal);
            if (row.Event && !convergence.Passes.empty()) {
                // A reference into the vector, which a push may reallocate, so the new row is
                // pushed only after its last use.
                const EventInPass& before = convergence.Passes.back();
                if (before.Event) row.TimeDifference = row.Event->T - before.Event->T;
                row.ObservedOrder = OrderOf(before.TimeDifference, row.TimeDifference);
            }
            if (row.Event && convergence.Reference) {
                row.TimeError = row.Event->T - convergence.Reference->T;
                row.ValueError = EventValue(*row.Event) - EventValue(*convergence.Reference);
                if (!convergence.Passes.empty())
                    row.TrueOrder = OrderOf(convergence.Passes.back().TimeError, row.TimeError);
            }
            convergence.Passes.push_back(row);
        }
        result.push_back(std::move(convergence));
    }
    return result;
}

}  // namespace zevlon::study
