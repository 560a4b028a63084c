// What refine() and run_pass() return, built from the run's outcome and its
// pass reports, with the reference solution's end and the passes' true
// errors when the caller asked for them, and the accepted pass's points when
// asked for: the fields a solve_ivp user looks for beside the program's own.
// The Python objects of the pass table are made when first read, so a call
// that reads only the end pays for none of them.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simulation/model.h"
#include "simulation/pass_table.h"
#include "simulation/run_observer.h"
#include "study/reference_task.h"

namespace zevlon::python {

struct Result {
    std::int32_t Steps = 0;
    double Step = 0;
    double EndZ = 0;
    double EndV = 0;
    // Evaluations of the right-hand side by every pass run.
    std::int64_t Evaluations = 0;
    std::string Message;
    // The pass table's rows in pass order; the opening pass's Failure is the
    // fault of its too coarse step, after which the refinement went on.
    std::vector<PassTableRow> Table;
    // With reference=True: z(T) and v(T) of the reference solution and each
    // pass's true error (none for a faulted pass), or why there is no reference.
    std::optional<double> ReferenceZ;
    std::optional<double> ReferenceV;
    std::optional<std::vector<std::optional<double>>> TrueErrors;
    std::optional<std::string> ReferenceUnavailable;
    // With trajectory=True: the times, shape (n,), and the states, (2, n).
    pybind11::object T = pybind11::none();
    pybind11::object Y = pybind11::none();
    // With events=True: the accepted pass's events as arrays (python/event_bindings.h).
    pybind11::object Events = pybind11::none();
};

struct RunOutcome {
    std::int32_t Steps = 0;
    double Step = 0;
    BallState End;
};

Result ResultOf(const RunOutcome& outcome, const RunSettings& settings, const std::vector<PassReport>& passes,
                std::string message);

// The right-hand side's evaluations of one step.
std::int64_t EvaluationsPerStep(IntegrationMethod method);

// Waits for the reference, with the GIL released, and adds what it says of
// the passes to `result`.
void AddReference(Result& result, study::ReferenceTask& reference);

// (N, end_z, estimate) for every pass, as zevlon-run --passes prints them; a
// faulted opening pass has no end.
pybind11::tuple PassTuples(const std::vector<PassTableRow>& rows);

// The class, its constructor, pickling, comparison and display.
void DefineResult(pybind11::module_& module);

}  // namespace zevlon::python
