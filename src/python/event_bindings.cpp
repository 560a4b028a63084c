/*
 * Reads the events and levels arguments into a request, computes the reference's events and lays
 * the accepted pass's events out as parallel NumPy arrays. An event knows its level only as an
 * index into the request's levels, so EventArrays must get the same request the run was given. An
 * unavailable reference travels as an empty optional rather than an exception, and the arrays then
 * leave its two columns out.
 */
#include "python/event_bindings.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "study/event_convergence.h"
#include "study/event_table_text.h"
#include "study/reference_events.h"

namespace py = pybind11;

namespace zevlon::python {
namespace {

// NaN stands for a value an event does not have, since a float64 array cannot hold None.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Copies the elements into an array that owns its memory, so the vector may go out of scope
// afterwards.
template <class Value>
py::array_t<Value> ArrayOf(const std::vector<Value>& values) {
    py::array_t<Value> array(static_cast<py::ssize_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) array.mutable_at(static_cast<py::ssize_t>(i)) = values[i];
    return array;
}

}  // namespace

std::optional<EventRequest> ReadEventRequest(bool events, const std::vector<double>& levels) {
    if (!events) {
        if (!levels.empty()) throw py::value_error("levels needs events=True");
        return std::nullopt;
    }
    return EventRequest{.Levels = levels};
}

std::optional<std::vector<RunEvent>> ReferenceEventsIfAvailable(const ModelParams& params, const RunSettings& settings,
                                                                const EventRequest& request) {
    try {
        return study::ComputeReferenceEvents(params, settings, request);
    } catch (const study::ReferenceUnavailable&) {
        // reference_unavailable tells the same failure of the same series.
        return std::nullopt;
    }
}

py::dict EventArrays(const std::vector<PassReport>& passes, const EventRequest& request,
                     const std::optional<std::vector<RunEvent>>& reference) {
    // NumPy's ImportError when it is not there, as points() raises it.
    const py::module_ numpy = py::module_::import("numpy");
    // A null pointer, not an empty vector, says there is no reference: an empty vector is a
    // reference without events.
    const std::vector<study::EventConvergence> convergence =
        study::EventConvergenceOf(passes, reference ? &*reference : nullptr);
    py::list kinds;
    std::vector<double> levels, times, positions, velocities, referenceTimes, trueErrors;
    for (const study::EventConvergence& event : convergence) {
        const RunEvent& accepted = event.Accepted;
        kinds.append(std::string(study::EventKindKey(accepted.Kind)));
        // With levels [5, 8], Level 1 gives 8.0; a negative Level belongs to no requested level
        // and gives NaN.
        levels.push_back(accepted.Level < 0 ? kNone : request.Levels[static_cast<std::size_t>(accepted.Level)]);
        times.push_back(accepted.T);
        positions.push_back(accepted.Z);
        velocities.push_back(accepted.V);
        referenceTimes.push_back(event.Reference ? event.Reference->T : kNone);
        // Signed: an accepted time of 2.5 against a reference time of 2.4 gives +0.1, an event
        // found too late.
        trueErrors.push_back(event.Reference ? accepted.T - event.Reference->T : kNone);
    }
    py::dict arrays;
    // The explicit "str" keeps an empty list a text array; NumPy would make it float64 by default.
    arrays["kind"] = numpy.attr("array")(kinds, "str");
    arrays["level"] = ArrayOf(levels);
    arrays["t"] = ArrayOf(times);
    arrays["z"] = ArrayOf(positions);
    arrays["v"] = ArrayOf(velocities);
    if (reference) {
        arrays["reference_t"] = ArrayOf(referenceTimes);
        arrays["true_t_errors"] = ArrayOf(trueErrors);
    }
    return arrays;
}

}  // namespace zevlon::python
