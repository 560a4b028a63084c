/*
 * Integrates the reference problem with an event finder attached, then turns the events it
 * gathered into the run's own event type. The integration must finish first: the finder's events
 * are taken only after its status is checked, so a cancelled or failed run throws and no partial
 * list is returned.
 */
#include "study/reference_events.h"

#include <algorithm>

#include "study/series_events.h"

namespace zevlon::study {

std::vector<RunEvent> ComputeReferenceEvents(const ModelParams& params, const RunSettings& settings,
                                             const EventRequest& request, const ReferenceOptions& options) {
    const TaylorProblem<Quadruple> problem = ReferenceProblem(params, settings);
    // The roots to a few units of quadruple's 113 bits of a step.
    SeriesEventFinder<Quadruple> finder(problem, request.Levels, -110);
    const TaylorEnd<Quadruple> end =
        IntegrateTaylor(problem, {.MaxSteps = options.MaxSeriesSteps, .Cancel = options.Cancel}, finder);
    ThrowUnlessReached(end.Status);
    std::vector<RunEvent> events;
    for (const SeriesEvent<Quadruple>& event : finder.TakeEvents()) {
        events.push_back({.Kind = event.Kind,
                          .Level = event.Level,
                          .T = ToDouble(event.T),
                          .Z = ToDouble(event.Z),
                          .V = ToDouble(event.V)});
    }
    // Each series step gives v's events before the levels'.
    const bool forward = !(settings.Duration < 0);
    // The times are compared after rounding to double, where two distinct roots may become equal;
    // the stable sort leaves such events in the finder's order.
    std::stable_sort(events.begin(), events.end(),
                     [forward](const RunEvent& a, const RunEvent& b) { return forward ? a.T < b.T : a.T > b.T; });
    return events;
}

}  // namespace zevlon::study
