/*
 * Makes one adaptive run on behalf of Python and hands back its end state, counters and accepted
 * points as NumPy columns. RunAdaptiveFor does the work: it converts the tolerances while Python
 * objects may still be used, lets the solver fill a CollectingSink through batches, then turns the
 * collected points into arrays and, on request, measures the end against a reference solution.
 * RefineAdaptive moves that result into a Python object, which works only once
 * DefineAdaptiveResult has registered the class. A failed run leaves as an exception, so no partly
 * filled result reaches Python.
 */
#include "python/adaptive_bindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inputs/run_inputs.h"
#include "numeric/quoted_value.h"
#include "python/arguments.h"
#include "python/floating_point_environment.h"
#include "python/inputs.h"
#include "python/python_observer.h"
#include "simulation/adaptive_run.h"
#include "study/reference_task.h"

namespace py = pybind11;

namespace zevlon::python {
namespace {

// The three arrays are Python objects, so a result may be created, copied or destroyed only while
// the GIL is held.
struct AdaptiveRunResult {
    std::string Method;
    double Rtol = 0;
    double Atol = 0;
    std::int64_t Steps = 0;
    std::int64_t Rejected = 0;
    std::int64_t Evaluations = 0;
    double EndZ = 0;
    double EndV = 0;
    py::array_t<double> T, Z, V;  // the start, then every accepted step
    // All four stay empty when no reference was asked for. Otherwise either the first three are
    // set together or only ReferenceUnavailable is; Python sees an empty one as None.
    std::optional<double> ReferenceZ = {};
    std::optional<double> ReferenceV = {};
    std::optional<double> TrueError = {};
    std::optional<std::string> ReferenceUnavailable = {};
};

// Every accepted step kept for the arrays; it grows a batch at a time.
class CollectingSink : public TrajectorySink {
public:
    // Appends a copy of the batch, so nothing here depends on the span's memory after the call
    // returns. Batches must arrive in time order, since the points are never sorted.
    void OnPoints(std::span<const TrajectoryPoint> points) override {
        points_.insert(points_.end(), points.begin(), points.end());
    }
    // Handed out as a mutable reference so that the start state can be put in before the run
    // delivers its first batch.
    std::vector<TrajectoryPoint>& Points() { return points_; }

private:
    std::vector<TrajectoryPoint> points_;
};

// Gathers one field of every point into a new contiguous array; the member pointer picks the
// field, so T, Z and V share this loop. It allocates a Python object and therefore needs the GIL.
// No points give an array of length 0.
py::array_t<double> Column(const std::vector<TrajectoryPoint>& points, double TrajectoryPoint::*member) {
    py::array_t<double> column(static_cast<py::ssize_t>(points.size()));
    double* out = column.mutable_data();
    for (std::size_t i = 0; i < points.size(); ++i) out[i] = points[i].*member;
    return column;
}

// Only None selects the default; an explicit 0 is passed on to ReadNumber like any other number or
// text.
double ToleranceArgument(const py::object& value, const char* name) {
    return value.is_none() ? 1e-6 : ReadNumber(NumberOf(value, name), name);
}

// `method` alone chooses the algorithm; `methodName` is merely stored in the result for display.
AdaptiveRunResult RunAdaptiveFor(AdaptiveMethod method, const std::string& methodName, const ModelInputs& inputs,
                                 const py::object& rtol, const py::object& atol, bool withReference,
                                 py::object progress) {
    const DefaultFloatingPointEnvironment modes;
    // Braced initialisers are evaluated left to right, so when both tolerances are bad the error
    // names rtol.
    const ErrorTolerances tolerances{ToleranceArgument(rtol, "rtol"), ToleranceArgument(atol, "atol")};
    PythonRunObserver observer(std::move(progress), FixedPassProgress());
    std::optional<study::ReferenceTask> reference;
    // Built in place only on request; its outcome is not asked for until the adaptive run has
    // succeeded.
    if (withReference) reference.emplace(inputs.Params, inputs.Settings);

    CollectingSink sink;
    // The sink receives only what the run delivers, so the start is entered by hand at time 0: 40
    // delivered points make arrays of 41 entries.
    sink.Points().push_back({0, inputs.Settings.InitialZ, inputs.Settings.InitialV});
    // The lambda handles plain C++ values only, because Python objects must not be touched without
    // the GIL. The run gets the addresses of `observer` and `sink`, so both have to outlive it.
    const AdaptiveResult run = RunWithoutGil(observer, [&] {
        return RunAdaptive(inputs.Params, inputs.Settings, method, tolerances, {.Observer = &observer, .Sink = &sink});
    });
    AdaptiveRunResult result{.Method = methodName,
                             .Rtol = tolerances.Relative,
                             .Atol = tolerances.Absolute,
                             .Steps = run.Steps,
                             .Rejected = run.Rejected,
                             .Evaluations = run.Evaluations,
                             .EndZ = run.End.Z,
                             .EndV = run.End.V,
                             .T = Column(sink.Points(), &TrajectoryPoint::T),
                             .Z = Column(sink.Points(), &TrajectoryPoint::Z),
                             .V = Column(sink.Points(), &TrajectoryPoint::V)};
    if (reference) {
        try {
            // Only this wait gives up the GIL; the assignments below run after it is held again.
            const study::ReferenceEnd end = WithoutGil([&] { return reference->Get(); });
            result.ReferenceZ = end.Z;
            result.ReferenceV = end.V;
            // Signed, not a magnitude: a reference of 10.5 against an end of 10.25 gives +0.25,
            // meaning the run ended too low.
            result.TrueError = end.Z - run.End.Z;
        } catch (const study::ReferenceUnavailable& unavailable) {
            // A missing reference does not discard the finished run: Get() threw before any
            // reference field was assigned, and only the reason is recorded. Other exceptions
            // still propagate.
            result.ReferenceUnavailable = study::ReferenceFailureReason(unavailable.Failure());
        }
    }
    return result;
}

// The end state goes through Python's own float repr, which gives digits that read back to the
// same double; std::to_string would cut 1e-9 down to 0.000000.
std::string Repr(const AdaptiveRunResult& result) {
    return "AdaptiveResult(method=" + QuotedValue(result.Method) + ", steps=" + std::to_string(result.Steps) +
           ", rejected=" + std::to_string(result.Rejected) + ", evaluations=" + std::to_string(result.Evaluations) +
           ", end_z=" + py::repr(py::float_(result.EndZ)).cast<std::string>() +
           ", end_v=" + py::repr(py::float_(result.EndV)).cast<std::string>() + ")";
}

constexpr const char* kAdaptiveResultDoc = R"(The outcome of refine(method="dopri5") or refine(method="taylor").

method, rtol, atol: as asked. steps: accepted steps; rejected: steps tried
again with a smaller one (none for taylor); evaluations: of the
acceleration (for taylor its series terms). end_z, end_v: the state at the
end time. t, z, v: NumPy arrays of the start and every accepted step.
With reference=True: reference_z, reference_v, true_error
(reference_z - end_z), or reference_unavailable saying why.)";

}  // namespace

// The match is exact and case-sensitive, so "Taylor" gives nullopt, which tells the caller that
// the name is not an adaptive method.
std::optional<AdaptiveMethod> AdaptiveMethodNamed(const std::string& name) {
    if (name == "dopri5") return AdaptiveMethod::DormandPrince5;
    if (name == "taylor") return AdaptiveMethod::Taylor;
    return std::nullopt;
}

py::object RefineAdaptive(AdaptiveMethod method, const std::string& methodName, const ModelInputs& inputs,
                          const py::object& rtol, const py::object& atol, bool withReference, py::object progress) {
    return py::cast(RunAdaptiveFor(method, methodName, inputs, rtol, atol, withReference, std::move(progress)));
}

// No constructor is bound, so Python code can only receive instances. The attributes cannot be
// rebound, and `nfev` reads the same field as `evaluations`.
void DefineAdaptiveResult(py::module_& module) {
    py::class_<AdaptiveRunResult>(module, "AdaptiveResult", kAdaptiveResultDoc)
        .def_readonly("method", &AdaptiveRunResult::Method, "The method asked for (str).")
        .def_readonly("rtol", &AdaptiveRunResult::Rtol, "The relative tolerance (float).")
        .def_readonly("atol", &AdaptiveRunResult::Atol, "The absolute tolerance (float).")
        .def_readonly("steps", &AdaptiveRunResult::Steps, "Accepted steps (int).")
        .def_readonly("rejected", &AdaptiveRunResult::Rejected, "Steps tried again with a smaller one (int).")
        .def_readonly("evaluations", &AdaptiveRunResult::Evaluations, "Evaluations of the acceleration (int).")
        .def_readonly("nfev", &AdaptiveRunResult::Evaluations, "evaluations, as solve_ivp names it (int).")
        .def_property_readonly(
            "status", [](const AdaptiveRunResult&) { return 0; },
            "0: the end time was reached (a failure raises zevlon.Error instead), as solve_ivp's status.")
        .def_property_readonly(
            "success", [](const AdaptiveRunResult&) { return true; }, "True: a result is only returned for a success.")
        .def_property_readonly(
            "message",
            [](const AdaptiveRunResult& r) {
                // pybind11 decodes a std::string as UTF-8 when making a str, so these literals
                // must be compiled as UTF-8.
                return "Конец отрезка достигнут: " + std::to_string(r.Steps) + " шагов, " + std::to_string(r.Rejected) +
                       " отброшено";
            },
            "What was done, in words (str).")
        .def_readonly("end_z", &AdaptiveRunResult::EndZ, "The position at the end time (float).")
        .def_readonly("end_v", &AdaptiveRunResult::EndV, "The velocity at the end time (float).")
        .def_readonly("t", &AdaptiveRunResult::T, "The start and every accepted step's time, shape (n,).")
        .def_readonly("z", &AdaptiveRunResult::Z, "The position at those times, shape (n,).")
        .def_readonly("v", &AdaptiveRunResult::V, "The velocity at those times, shape (n,).")
        .def_property_readonly(
            "y",
            [](const AdaptiveRunResult& r) {
                // Each access stacks a new array, z in row 0 and v in row 1, so writing into it
                // leaves `z` and `v` unchanged.
                return py::module_::import("numpy").attr("vstack")(py::make_tuple(r.Z, r.V));
            },
            "z and v at those times, shape (2, n), as solve_ivp's y.")
        .def_readonly("reference_z", &AdaptiveRunResult::ReferenceZ,
                      "With reference=True: z(T) of the reference solution; else None.")
        .def_readonly("reference_v", &AdaptiveRunResult::ReferenceV,
                      "With reference=True: v(T) of the reference solution; else None.")
        .def_readonly("true_error", &AdaptiveRunResult::TrueError,
                      "With reference=True: reference_z - end_z; else None.")
        .def_readonly("reference_unavailable", &AdaptiveRunResult::ReferenceUnavailable,
                      "With reference=True and no reference to be had: why; else None.")
        .def("__repr__", &Repr);
}

}  // namespace zevlon::python
