// refine(events=True, levels=[...]): the accepted pass's turning points and
// level crossings as NumPy arrays, and with reference=True the reference's
// times of the same events and the true errors.
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <vector>

#include "simulation/model.h"
#include "simulation/run_event.h"
#include "simulation/run_observer.h"

namespace zevlon::python {

// The request of events=, levels=; none without events. ValueError for
// levels without events.
std::optional<EventRequest> ReadEventRequest(bool events, const std::vector<double>& levels);

// The reference's events, or none where the reference is unavailable
// (reference_unavailable says why). Without the GIL.
std::optional<std::vector<RunEvent>> ReferenceEventsIfAvailable(const ModelParams& params, const RunSettings& settings,
                                                                const EventRequest& request);

// {"kind", "level", "t", "z", "v"} (and "reference_t", "true_t_errors" with
// the reference's events), one array element an event of the accepted pass,
// the last of `passes`. With the GIL.
pybind11::dict EventArrays(const std::vector<PassReport>& passes, const EventRequest& request,
                           const std::optional<std::vector<RunEvent>>& reference);

}  // namespace zevlon::python
