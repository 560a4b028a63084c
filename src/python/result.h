// What refine() and run_pass() return, built from the run's outcome and its
// pass reports, with the reference solution's end and the passes' true
// errors when the caller asked for them.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simulation/model.h"
#include "simulation/run_observer.h"
#include "study/reference_task.h"

namespace zevlon::python {

struct Result {
    std::int32_t Steps = 0;
    double Step = 0;
    std::string StepText;
    double EndZ = 0;
    double EndV = 0;
    pybind11::tuple Passes;
    // The message of a floating-point fault of the opening pass, whose step
    // was too coarse: the refinement went on without it.
    std::optional<std::string> OpeningFault;
    // With reference=True: z(T) and v(T) of the reference solution and each
    // pass's true error (None for a faulted pass), or why there is no reference.
    std::optional<double> ReferenceZ;
    std::optional<double> ReferenceV;
    pybind11::object TrueErrors = pybind11::none();
    std::optional<std::string> ReferenceUnavailable;
    // With events=True: the accepted pass's events as arrays (python/event_bindings.h).
    pybind11::object Events = pybind11::none();
};

struct RunOutcome {
    std::int32_t Steps = 0;
    double Step = 0;
    BallState End;
};

Result ResultOf(const RunOutcome& outcome, const std::vector<PassReport>& passes);

// Waits for the reference, with the GIL released, and adds what it says of
// the passes to `result`.
void AddReference(Result& result, study::ReferenceTask& reference, const RunSettings& settings,
                  const std::vector<PassReport>& passes);

std::string ResultRepr(const Result& result);

}  // namespace zevlon::python
