// The Python module zevlon: the refinement, one pass and a pass's points as
// function calls, computed by the same code as the window and zevlon-run and
// so to the same bits.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "inputs/input_file_error.h"
#include "numeric/math_errors.h"
#include "python/adaptive_bindings.h"
#include "python/floating_point_environment.h"
#include "python/input_files.h"
#include "python/inputs.h"
#include "python/page_prefaulter.h"
#include "python/points_array.h"
#include "python/python_observer.h"
#include "python/result.h"
#include "simulation/concurrent_refinement.h"
#include "simulation/pass.h"
#include "simulation/run.h"
#include "simulation/run_errors.h"
#include "study/reference_task.h"
#include "zevlon_version.h"

namespace py = pybind11;

namespace zevlon::python {
namespace {

ModelArguments Arguments(NumberArgument drag, NumberArgument density, NumberArgument z0, NumberArgument v0,
                         NumberArgument tolerance, NumberArgument duration, NumberArgument scaleHeight,
                         std::string method) {
    return {std::move(drag),      std::move(density),  std::move(z0),          std::move(v0),
            std::move(tolerance), std::move(duration), std::move(scaleHeight), std::move(method)};
}

Result Refine(NumberArgument drag, NumberArgument density, NumberArgument z0, NumberArgument v0,
              NumberArgument tolerance, NumberArgument duration, NumberArgument scaleHeight, std::string method,
              std::int64_t maxSteps, bool withReference, py::object progress) {
    const DefaultFloatingPointEnvironment modes;
    const ModelInputs inputs =
        ReadModelArguments(Arguments(drag, density, z0, v0, tolerance, duration, scaleHeight, std::move(method)));
    const ConcurrencyOptions options{.MaxStepCount = ReadMaxStepCount(maxSteps)};
    PythonRunObserver observer(std::move(progress));
    // Computed on a thread of its own beside the run, as zevlon-run does.
    std::optional<study::ReferenceTask> reference;
    if (withReference) reference.emplace(inputs.Params, inputs.Settings);
    const RefinementResult refined = RunWithoutGil(
        observer, [&] { return RefineConcurrently(inputs.Params, inputs.Settings, &observer, options).Accepted; });
    Result result = ResultOf({refined.StepCount, refined.Step, refined.End}, observer.Passes());
    if (reference) AddReference(result, *reference, inputs.Settings, observer.Passes());
    return result;
}

Result RunOnePass(std::int64_t steps, NumberArgument drag, NumberArgument density, NumberArgument z0, NumberArgument v0,
                  NumberArgument tolerance, NumberArgument duration, NumberArgument scaleHeight, std::string method,
                  bool withReference, py::object progress) {
    const DefaultFloatingPointEnvironment modes;
    const ModelInputs inputs =
        ReadModelArguments(Arguments(drag, density, z0, v0, tolerance, duration, scaleHeight, std::move(method)));
    const std::int32_t stepCount = ReadStepCount(steps);
    PythonRunObserver observer(std::move(progress));
    std::optional<study::ReferenceTask> reference;
    if (withReference) reference.emplace(inputs.Params, inputs.Settings);
    const PassResult pass = RunWithoutGil(
        observer, [&] { return RunPass(inputs.Params, inputs.Settings, stepCount, {.Observer = &observer}); });
    observer.OnPassFinished(
        {.Pass = 0, .StepCount = pass.StepCount, .End = pass.End, .Error = std::nullopt, .Failure = std::nullopt});
    Result result = ResultOf({pass.StepCount, pass.Step, pass.End}, observer.Passes());
    if (reference) AddReference(result, *reference, inputs.Settings, observer.Passes());
    return result;
}

py::dict ReadScenario(const std::string& path) {
    const DefaultFloatingPointEnvironment modes;
    return ReadScenarioKeywords(path);
}

py::list ReadSheet(const std::string& path) {
    const DefaultFloatingPointEnvironment modes;
    return ReadSheetKeywords(path);
}

// pybind11 looks NumPy's C API up once, in a function-local static whose
// initialiser imports NumPy. A thread that called points() while another was
// inside that import would wait for the initialiser holding the GIL, which
// the import needs back: both would wait for ever. Looked up here, while the
// module is imported, no call can be under way. Without NumPy the module
// still serves everything else; points() raises NumPy's ImportError.
bool LookUpNumpy() {
    try {
        py::detail::npy_api::get();
        return true;
    } catch (const py::error_already_set&) {
        return false;
    }
}

bool numpyLookedUp = false;

// A smaller array is a few page faults, fewer than a thread's start costs.
constexpr std::int64_t kPrefaultedRows = std::int64_t{1} << 16;

py::array_t<double> Points(std::int64_t steps, NumberArgument drag, NumberArgument density, NumberArgument z0,
                           NumberArgument v0, NumberArgument tolerance, NumberArgument duration,
                           NumberArgument scaleHeight, std::string method, std::int64_t every, py::object progress) {
    const DefaultFloatingPointEnvironment modes;
    const ModelInputs inputs =
        ReadModelArguments(Arguments(drag, density, z0, v0, tolerance, duration, scaleHeight, std::move(method)));
    const std::int32_t stepCount = ReadStepCount(steps);
    const std::int32_t interval = ReadPointInterval(every);
    const std::int64_t rows = RowsOf(stepCount, interval);
    // The import's ImportError, raised without the look-up's static, which a
    // thread waiting for it would block with the GIL.
    if (!numpyLookedUp) py::module_::import("numpy.core.multiarray");
    py::array_t<double> array({rows, std::int64_t{3}});
    // The pass copies its batches into the rows itself; what would slow it
    // is the first write to each page, made ready on another core instead.
    std::optional<PagePrefaulter> prefaulter;
    if (rows >= kPrefaultedRows) prefaulter.emplace(array.mutable_data(), static_cast<std::size_t>(array.nbytes()));
    PointRowSink sink(array.mutable_data(), rows, interval);
    PythonRunObserver observer(std::move(progress));
    RunWithoutGil(observer, [&] {
        return RunPass(inputs.Params, inputs.Settings, stepCount, {.Observer = &observer, .Sink = &sink});
    });
    return array;
}

// The keyword arguments every function takes, with the window's defaults.
auto ModelKeywords() {
    return std::make_tuple(py::arg("drag") = 0.1, py::arg("density") = 1.3, py::arg("z0") = 0.0, py::arg("v0") = 0.0,
                           py::arg("tolerance") = 0.1, py::arg("duration") = 10.0, py::arg("scale_height") = 2.0,
                           py::arg("method") = "euler");
}

// The message as a str of all its bytes: a NUL byte a quoted value holds is
// written \x00, as zevlon-run writes control characters, rather than ending
// the message, and a byte that is not UTF-8 \xNN.
void SetError(PyObject* type, std::string_view message) {
    std::string text;
    text.reserve(message.size());
    for (const char c : message) {
        if (c == '\0') {
            text += "\\x00";
        } else {
            text += c;
        }
    }
    const py::object str = py::reinterpret_steal<py::object>(
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "backslashreplace"));
    if (str) PyErr_SetObject(type, str.ptr());
}

// A bad input is a ValueError; every other failure of the model is
// zevlon.Error. Both carry the program's message.
void TranslateFailures(const py::exception<Error>& modelError) {
    static const py::handle errorType = modelError;
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const ToleranceNotPositiveError& error) {
            SetError(PyExc_ValueError, error.Message());
        } catch (const NumberTextError& error) {
            SetError(PyExc_ValueError, error.Message());
        } catch (const ArgumentError& error) {
            SetError(PyExc_ValueError, error.Message());
        } catch (const InputFileError& error) {
            // Line 0: the file itself could not be read.
            SetError(error.Line() == 0 ? PyExc_OSError : PyExc_ValueError, error.Message());
        } catch (const InputValueError& error) {
            SetError(PyExc_ValueError, error.Message());
        } catch (const Error& error) {
            SetError(errorType.ptr(), error.Message());
        }
    });
}

constexpr const char* kModuleDoc = R"(The ball in an exponentially stratified medium, computed exactly as the
window and zevlon-run compute it (80-bit extended arithmetic rounded to
doubles when stored), so every result has the same bits on any machine.

    dz/dt = v,  dv/dt = density*9.81*exp(-z/scale_height) - drag*v - 9.81

Functions: refine() (doubles the step count until two passes agree within
the tolerance, Runge's rule), run_pass() (one pass of a given step count),
points() (a pass's points as a NumPy array), and read_scenario() and
read_sheet(), which read scenario files and variant sheets into the keyword
arguments. They take the same keyword arguments, named like zevlon-run's
options, with the window's defaults: drag=0.1, density=1.3, z0=0, v0=0,
tolerance=0.1, duration=10, scale_height=2, method="euler" or "rk4". A
number may be given as text ("0.1"), read as zevlon-run reads it.

A floating-point fault of the model raises zevlon.Error (an ArithmeticError)
with the program's message; a bad argument raises ValueError. The calls
release the GIL, and Ctrl+C (KeyboardInterrupt) stops them within a tenth of
a second.)";

constexpr const char* kRefineDoc = R"(Refines the step count by step doubling until two passes agree.

Passes of 10, 20, 40, ... steps run from time 0 to `duration`; the first pass
whose end position differs from the previous pass's by less than `tolerance`
(divided by 15 for rk4) is accepted. Returns a Result: steps, step,
step_text, end_z, end_v and passes, one (N, end_z, estimate) a pass.

max_steps: the last pass to try (20, 40, 80, ..., 1342177280); when it is not
accepted either, zevlon.Error "Tolerance not reached with N steps".
reference: True also computes the reference solution (a Taylor series in
quadruple precision, on a thread beside the run, a few hundred milliseconds at
most) and gives reference_z, reference_v and each pass's true error, as
zevlon-run --reference and --study do.
progress: None, or a callable progress(steps, done) called about every 10 ms
with the step count of the pass under way and the steps it has made; an
exception it raises stops the refinement and comes out of refine().

Raises ValueError "Tolerance must be greater than 0" for a tolerance <= 0.)";

constexpr const char* kRunPassDoc = R"(Runs one pass of `steps` equal steps (1 to 2147483647) from time 0.

Returns a Result as refine() does, for that pass alone (passes holds the one
pass, its estimate None): what zevlon-run --steps N prints. `tolerance` is
accepted, so that the same keywords serve every function, and not used.
reference and progress: as for refine().)";

constexpr const char* kPointsDoc = R"(The points of one pass of `steps` steps as an array of shape (rows, 3).

Each row is (t, z, v) after a step, as float64: exactly the numbers of
zevlon-run --steps N --points FILE. The state at time 0 is not a row; the
first row is at t = step and time is summed step by step. every=k keeps
points k, 2k, 3k, ... only (steps // k rows), to keep memory small; the
array is allocated once and filled as the pass runs. `tolerance` is accepted
and not used. progress: as for refine().)";

constexpr const char* kReadScenarioDoc = R"(The inputs of a scenario file as the keyword arguments of refine().

A scenario file holds "key = value" lines with zevlon-run's option names as
keys ("scale-height" for scale_height), "#" starting a comment, numbers with
".": the window's Ctrl+O and zevlon-run --scenario read the same files.
Returns a dict of all eight keywords, the window's defaults for the keys the
file leaves out, so that zevlon.refine(**zevlon.read_scenario(path)) computes
what zevlon-run --scenario path does. OSError when the file cannot be read;
ValueError naming the file and the line for one that does not read.)";

constexpr const char* kReadSheetDoc = R"(The rows of a variant sheet as (id, keywords) pairs, in order.

A variant sheet is a CSV file whose header names input keys (as a scenario's)
and optionally "id", one run a row, as zevlon-run --variants reads it; a
column it leaves out takes the window's default. Each keywords dict is as
read_scenario() returns; the id is the row's id, or its number without that
column:

    for id, inputs in zevlon.read_sheet("class.csv"):
        print(id, zevlon.refine(**inputs).steps)

OSError when the file cannot be read; ValueError naming the file and the line
for a header or a row that does not read.)";

constexpr const char* kResultDoc = R"(The outcome of refine() or run_pass().

steps: the accepted pass's step count; step: duration / steps; step_text:
the step as the window shows it (15 significant digits, "." separator);
end_z, end_v: the state at the end time; passes: (N, end_z, estimate) for
every pass in order, the opening pass's estimate None; opening_fault: the
message of the opening pass's fault, when its coarse step overflowed, or None.
With reference=True: reference_z, reference_v, true_errors (one a pass), or
reference_unavailable saying why there is none.)";

}  // namespace
}  // namespace zevlon::python

PYBIND11_MODULE(zevlon, module) {
    using namespace zevlon::python;
    module.doc() = kModuleDoc;
    module.attr("__version__") = zevlon::kVersion;

    static py::exception<zevlon::Error> modelError(module, "Error", PyExc_ArithmeticError);
    modelError.doc() = "A floating-point fault of the model, or a refinement that reaches no accepted pass.";
    TranslateFailures(modelError);
    numpyLookedUp = LookUpNumpy();

    py::class_<Result>(module, "Result", kResultDoc)
        .def_readonly("steps", &Result::Steps, "The accepted pass's step count (int).")
        .def_readonly("step", &Result::Step, "duration / steps (float).")
        .def_readonly("step_text", &Result::StepText,
                      "The step as the window's output field shows it, with \".\" as the separator (str).")
        .def_readonly("end_z", &Result::EndZ, "The position at the end time (float).")
        .def_readonly("end_v", &Result::EndV, "The velocity at the end time (float).")
        .def_readonly("passes", &Result::Passes,
                      "(N, end_z, estimate) for every pass in order; the opening pass's estimate is None, and "
                      "so is its end_z when it faulted.")
        .def_readonly("opening_fault", &Result::OpeningFault,
                      "The message of the opening pass's floating-point fault, or None. Its step was too coarse "
                      "for the model: the first compared pass was run untested and the refinement went on.")
        .def_readonly("reference_z", &Result::ReferenceZ,
                      "With reference=True: z(T) of the reference solution (a Taylor series in quadruple "
                      "precision, rounded once), as zevlon-run --reference prints it; else None.")
        .def_readonly("reference_v", &Result::ReferenceV, "With reference=True: v(T) of the reference solution.")
        .def_readonly("true_errors", &Result::TrueErrors,
                      "With reference=True: reference_z - end_z for every pass in the order of passes (None for "
                      "a faulted pass), signed as the estimates are; else None.")
        .def_readonly("reference_unavailable", &Result::ReferenceUnavailable,
                      "With reference=True and no reference to be had: why, as zevlon-run says it; else None.")
        .def("__repr__", &ResultRepr);

    module.def("read_scenario", &ReadScenario, kReadScenarioDoc, py::arg("path"));
    module.def("read_sheet", &ReadSheet, kReadSheetDoc, py::arg("path"));

    std::apply(
        [&](auto... keywords) {
            module.def("refine", &Refine, kRefineDoc, py::kw_only(), keywords...,
                       py::arg("max_steps") = zevlon::kMaxStepCount, py::arg("reference") = false,
                       py::arg("progress") = py::none());
            module.def("run_pass", &RunOnePass, kRunPassDoc, py::arg("steps"), py::kw_only(), keywords...,
                       py::arg("reference") = false, py::arg("progress") = py::none());
            module.def("points", &Points, kPointsDoc, py::arg("steps"), py::kw_only(), keywords...,
                       py::arg("every") = 1, py::arg("progress") = py::none());
        },
        ModelKeywords());
    AddAdaptiveMethods(module);
}
