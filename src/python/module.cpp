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
#include "numeric/quoted_value.h"
#include "python/adaptive_bindings.h"
#include "python/arguments.h"
#include "python/event_bindings.h"
#include "python/floating_point_environment.h"
#include "python/input_files.h"
#include "python/inputs.h"
#include "python/page_prefaulter.h"
#include "python/points_array.h"
#include "python/python_observer.h"
#include "python/result.h"
#include "python/text_signature.h"
#include "simulation/concurrent_refinement.h"
#include "simulation/pass.h"
#include "simulation/run.h"
#include "simulation/run_errors.h"
#include "study/reference_task.h"
#include "zevlon_version.h"

namespace py = pybind11;

namespace zevlon::python {
namespace {

// The type of zevlon.Error, set as the module is imported.
py::handle modelErrorType;

// The braces evaluate left to right, and all seven conversions finish before ReadModelArguments
// looks at a value. So z0=True together with an unknown method raises the TypeError for z0, not
// the ValueError for the method.
ModelInputs ReadInputs(const py::object& drag, const py::object& density, const py::object& z0, const py::object& v0,
                       const py::object& tolerance, const py::object& duration, const py::object& scaleHeight,
                       std::string method) {
    return ReadModelArguments({NumberOf(drag, "drag"), NumberOf(density, "density"), NumberOf(z0, "z0"),
                               NumberOf(v0, "v0"), NumberOf(tolerance, "tolerance"), NumberOf(duration, "duration"),
                               NumberOf(scaleHeight, "scale_height"), std::move(method)});
}

// Two stages: CountOf turns the Python object into 64 bits, ReadStepCount then narrows it to the
// range the model takes. Both use the same range text in their messages.
std::int32_t StepCountOf(const py::object& steps) { return ReadStepCount(CountOf(steps, "steps", kStepCountRange)); }

py::object MessageText(std::string_view message);

// zevlon.Error with the passes decided before the failure, which a caller
// may want as much as a result's.
[[noreturn]] void RaiseWithPasses(const Error& failure, const RunSettings& settings,
                                  const std::vector<PassReport>& passes) {
    // The exception object is made here, not by the translator, because the translator sets a
    // message and nothing else. The attribute set on this object hides the empty tuple the class
    // carries. PyErr_SetObject must come before the throw: error_already_set picks up the error
    // Python has pending at that moment.
    const py::object error = modelErrorType(MessageText(failure.Message()));
    error.attr("passes") = PassTuples(ResultOf({}, settings, passes, {}).Table);
    PyErr_SetObject(modelErrorType.ptr(), error.ptr());
    throw py::error_already_set();
}

// The accepted pass run again into an array, the initial state its first
// row: solve_ivp's t, shape (n,), and y, shape (2, n).
std::pair<py::object, py::object> Trajectory(const ModelInputs& inputs, std::int32_t stepCount,
                                             PythonRunObserver& observer) {
    // One row more than there are steps, for the initial state: 20 steps give 21 rows of (t, z,
    // v).
    py::array_t<double> rows({std::int64_t{stepCount} + 1, std::int64_t{3}});
    double* const first = rows.mutable_data();
    first[0] = 0;
    first[1] = inputs.Settings.InitialZ;
    first[2] = inputs.Settings.InitialV;
    // The sink starts one row, that is three doubles, past the initial state and keeps every step.
    // It writes through a raw pointer while the GIL is released, so `rows` has to stay alive until
    // the run is over.
    PointRowSink sink(first + 3, stepCount, 1);
    RunWithoutGil(observer, [&] {
        return RunPass(inputs.Params, inputs.Settings, stepCount, {.Observer = &observer, .Sink = &sink});
    });
    // Transposed, the array has the shape (3, n): row 0 is the time, rows 1 and 2 are z and v.
    // Both pieces are copied because a slice is a view, which would keep the whole buffer alive
    // and step through it with gaps of three doubles.
    const py::object columns = rows.attr("T");
    const py::object t = columns[py::int_(0)].attr("copy")();
    const py::object y = columns[py::slice(1, 3, 1)].attr("copy")();
    return {t, y};
}

// Needs result.Steps filled in already, as the pass is repeated with that count. The trajectory
// therefore costs one more pass, but the refinement need not store the points of passes it
// rejects.
void AddTrajectory(Result& result, const ModelInputs& inputs, PythonRunObserver& observer) {
    std::tie(result.T, result.Y) = Trajectory(inputs, result.Steps, observer);
}

// Takes one of two ways. An adaptive method is handed to RefineAdaptive and returns at once; euler
// and rk4 go through step doubling, after which the reference, the trajectory and the events are
// added to the result. The two ways give different result types, hence the plain Python object as
// return type.
py::object Refine(py::object drag, py::object density, py::object z0, py::object v0, py::object tolerance,
                  py::object duration, py::object scaleHeight, std::string method, py::object maxSteps,
                  bool withReference, bool withTrajectory, bool events, const std::vector<double>& levels,
                  py::object rtol, py::object atol, py::object progress) {
    // Decided before the inputs are read, because ReadMethod knows just 'euler' and 'rk4' and
    // would refuse an adaptive name.
    if (const std::optional<AdaptiveMethod> adaptive = AdaptiveMethodNamed(method)) {
        // One run with local error control: it has no passes, and its steps
        // come with it always.
        if (events || !levels.empty()) throw ArgumentError("events do not go with method " + QuotedValue(method));
        // An argument left out looks the same as one given with its default value, so the test is
        // for equality with the default: passing exactly that number is not refused.
        if (!maxSteps.equal(py::int_(zevlon::kMaxStepCount))) {
            throw ArgumentError("max_steps does not go with method " + QuotedValue(method));
        }
        // "euler" is here to satisfy ReadMethod; the method that runs is the one in `adaptive`.
        return RefineAdaptive(*adaptive, method,
                              ReadInputs(drag, density, z0, v0, tolerance, duration, scaleHeight, "euler"), rtol, atol,
                              withReference, std::move(progress));
    }
    // None is the mark for "not given", so rtol=0 counts as given and is refused here as well.
    if (!rtol.is_none() || !atol.is_none()) throw ArgumentError("rtol and atol go with method 'dopri5' or 'taylor'");
    // Stands before the inputs are read because turning text into doubles depends on the rounding
    // mode too. As the first of the locals that follow, it is destroyed last, also when an
    // exception leaves the function, so the caller's modes come back after everything else is
    // done.
    const DefaultFloatingPointEnvironment modes;
    const ModelInputs inputs = ReadInputs(drag, density, z0, v0, tolerance, duration, scaleHeight, std::move(method));
    const std::int32_t lastCount = ReadMaxStepCount(CountOf(maxSteps, "max_steps", kMaxStepCountRange));
    // Has to outlive the run: the options below hold a pointer into it, and a null pointer there
    // means no events are looked for.
    const std::optional<EventRequest> eventRequest = ReadEventRequest(events, levels);
    const ConcurrencyOptions options{.MaxStepCount = lastCount, .Events = eventRequest ? &*eventRequest : nullptr};
    // Declared outside the try block because its list of passes is needed on both ways out: for
    // the result, and for the exception when the refinement fails.
    PythonRunObserver observer(std::move(progress), RefinementProgress(inputs.Settings, lastCount));
    // Computed on a thread of its own beside the run, as zevlon-run does.
    std::optional<study::ReferenceTask> reference;
    if (withReference) reference.emplace(inputs.Params, inputs.Settings);
    std::optional<std::vector<RunEvent>> referenceEvents;
    RefinementResult refined;
    try {
        refined = RunWithoutGil(observer, [&] {
            const RefinementResult accepted =
                RefineConcurrently(inputs.Params, inputs.Settings, &observer, options).Accepted;
            // Done in the same stretch without the GIL, and after the refinement, so a refinement
            // that fails does not spend time on the reference's events.
            if (eventRequest && withReference)
                referenceEvents = ReferenceEventsIfAvailable(inputs.Params, inputs.Settings, *eventRequest);
            return accepted;
        });
    } catch (const ToleranceNotPositiveError&) {
        // Must stand before the handler for Error. A tolerance that is not positive is a bad
        // argument, and rethrown unchanged it reaches the translator, which makes it a ValueError;
        // the handler below would make it a zevlon.Error.
        throw;
    } catch (const Error& failure) {
        RaiseWithPasses(failure, inputs.Settings, observer.Passes());
    }
    // The passes come from the observer, which saw each one decided, while the step count, step
    // and end come from the accepted pass. The message says in Russian that the accuracy was
    // reached and which pass was accepted.
    Result result = ResultOf({refined.StepCount, refined.Step, refined.End}, inputs.Settings, observer.Passes(),
                             "Точность достигнута: принят проход из " + std::to_string(refined.StepCount) + " шагов");
    if (reference) AddReference(result, *reference);
    if (withTrajectory) AddTrajectory(result, inputs, observer);
    // referenceEvents is empty both when no reference was asked for and when it was unavailable;
    // in either case the arrays come without reference_t and true_t_errors.
    if (eventRequest) result.Events = EventArrays(observer.Passes(), *eventRequest, referenceEvents);
    return py::cast(std::move(result));
}

// Makes a single pass and gives it the same kind of result as a refinement. The tolerance is still
// read, so it must be a finite number although nothing is compared with it. A failure of the pass
// goes straight to the translator, since no earlier passes exist to attach.
Result RunOnePass(py::object steps, py::object drag, py::object density, py::object z0, py::object v0,
                  py::object tolerance, py::object duration, py::object scaleHeight, std::string method,
                  bool withReference, bool withTrajectory, py::object progress) {
    const DefaultFloatingPointEnvironment modes;
    const ModelInputs inputs = ReadInputs(drag, density, z0, v0, tolerance, duration, scaleHeight, std::move(method));
    // Read after the model's numbers, so when both are wrong the message is about the model's
    // number.
    const std::int32_t stepCount = StepCountOf(steps);
    PythonRunObserver observer(std::move(progress), FixedPassProgress());
    std::optional<study::ReferenceTask> reference;
    if (withReference) reference.emplace(inputs.Params, inputs.Settings);
    const PassResult pass = RunWithoutGil(
        observer, [&] { return RunPass(inputs.Params, inputs.Settings, stepCount, {.Observer = &observer}); });
    // Reported by hand so that observer.Passes() holds the one row the result's table is built
    // from. Error stays empty because an estimate needs a previous pass to compare with.
    observer.OnPassFinished(
        {.Pass = 0, .StepCount = pass.StepCount, .End = pass.End, .Error = std::nullopt, .Failure = std::nullopt});
    Result result = ResultOf({pass.StepCount, pass.Step, pass.End}, inputs.Settings, observer.Passes(),
                             "Проход из " + std::to_string(pass.StepCount) + " шагов выполнен");
    if (reference) AddReference(result, *reference);
    if (withTrajectory) AddTrajectory(result, inputs, observer);
    return result;
}

// The modes are set first because the file's numbers are converted from text under them, and the
// keywords must carry the same bits zevlon-run reads.
py::dict ReadScenario(const py::object& path) {
    const DefaultFloatingPointEnvironment modes;
    return ReadScenarioKeywords(PathOf(path));
}

// The whole sheet is read before anything is returned, so one bad row raises and the rows before
// it are not handed out.
py::list ReadSheet(const py::object& path) {
    const DefaultFloatingPointEnvironment modes;
    return ReadSheetKeywords(PathOf(path));
}

// pybind11 looks NumPy's C API up once, in a function-local static whose
// initialiser imports NumPy. A thread that called points() while another was
// inside that import would wait for the initialiser holding the GIL, which
// the import needs back: both would wait for ever. Looked up here, while the
// module is imported, no call can be under way. Without NumPy the module
// still serves everything else; points() raises NumPy's ImportError.
bool LookUpNumpy() {
    // A failed import arrives as error_already_set, which has already taken the error out of the
    // interpreter. Catching it drops the error, so the import of this module can go on.
    try {
        py::detail::npy_api::get();
        return true;
    } catch (const py::error_already_set&) {
        return false;
    }
}

// Written once while the module is imported and afterwards read by Points with the GIL held, so it
// needs no lock.
bool numpyLookedUp = false;

// A smaller array is a few page faults, fewer than a thread's start costs.
constexpr std::int64_t kPrefaultedRows = std::int64_t{1} << 16;

// Checks the arguments, allocates the full array, and lets the pass write its rows straight into
// it. The array is allocated after the checks, so a bad argument costs no memory. If the pass
// fails or is interrupted, the exception discards the partly filled array.
py::array_t<double> Points(py::object steps, py::object drag, py::object density, py::object z0, py::object v0,
                           py::object tolerance, py::object duration, py::object scaleHeight, std::string method,
                           py::object every, bool withInitial, py::object progress) {
    const DefaultFloatingPointEnvironment modes;
    const ModelInputs inputs = ReadInputs(drag, density, z0, v0, tolerance, duration, scaleHeight, std::move(method));
    const std::int32_t stepCount = StepCountOf(steps);
    const std::int32_t interval = ReadPointInterval(CountOf(every, "every", kStepCountRange));
    const std::int64_t initialRows = withInitial ? 1 : 0;
    // With steps=10, every=4 and initial=True, the kept points are 4, 8 and the end at 10, so
    // RowsOf gives 3 and the array has 4 rows. The 64-bit type matters: 2147483647 steps plus the
    // initial row would not fit 32 bits.
    const std::int64_t rows = initialRows + RowsOf(stepCount, interval);
    // The import's ImportError, raised without the look-up's static, which a
    // thread waiting for it would block with the GIL.
    if (!numpyLookedUp) py::module_::import("numpy.core.multiarray");
    py::array_t<double> array({rows, std::int64_t{3}});
    // Taken while the GIL is held. During the pass the memory is written through this pointer
    // alone, without touching the Python object, and `array` keeps it alive.
    double* const first = array.mutable_data();
    if (withInitial) {
        first[0] = 0;
        first[1] = inputs.Settings.InitialZ;
        first[2] = inputs.Settings.InitialV;
    }
    // The pass copies its batches into the rows itself; what would slow it
    // is the first write to each page, made ready on another core instead.
    std::optional<PagePrefaulter> prefaulter;
    // At 24 bytes a row the threshold of 65536 rows is 1.5 MiB. The prefaulter is declared after
    // `array` and so is destroyed first, while the memory it works on still exists.
    if (rows >= kPrefaultedRows) prefaulter.emplace(first, static_cast<std::size_t>(array.nbytes()));
    // Starts behind the initial row if there is one, and is given the number of rows left for the
    // pass, not that of the whole array.
    PointRowSink sink(first + 3 * initialRows, rows - initialRows, interval);
    PythonRunObserver observer(std::move(progress), FixedPassProgress());
    RunWithoutGil(observer, [&] {
        return RunPass(inputs.Params, inputs.Settings, stepCount, {.Observer = &observer, .Sink = &sink});
    });
    return array;
}

// The keyword arguments every function takes, with the window's defaults.
auto ModelKeywords() {
    // pybind11 matches these to the C++ parameters by position, and the names serve the Python
    // side alone. The order must therefore be that of Refine, RunOnePass and Points: with density
    // and z0 exchanged here the code would still compile, as both are py::object, and would
    // compute with swapped values.
    return std::make_tuple(py::arg("drag") = 0.1, py::arg("density") = 1.3, py::arg("z0") = 0.0, py::arg("v0") = 0.0,
                           py::arg("tolerance") = 0.1, py::arg("duration") = 10.0, py::arg("scale_height") = 2.0,
                           py::arg("method") = "euler");
}

// Each function's parameters after the model's, in the order of its C++
// parameters: a new keyword is one more entry here and one more parameter.
auto RefineKeywords() {
    // The max_steps default must stay the constant Refine compares with for adaptive methods; with
    // another default, every adaptive call that leaves max_steps out would be refused.
    return std::make_tuple(py::arg("max_steps") = zevlon::kMaxStepCount, py::arg("reference") = false,
                           py::arg("trajectory") = false, py::arg("events") = false,
                           py::arg("levels") = std::vector<double>{}, py::arg("rtol") = py::none(),
                           py::arg("atol") = py::none(), py::arg("progress") = py::none());
}
// `steps` is not in this list because it comes before the model's keywords and may be given by
// position; it is added where the function is defined.
auto RunPassKeywords() {
    return std::make_tuple(py::arg("reference") = false, py::arg("trajectory") = false,
                           py::arg("progress") = py::none());
}
// The defaults keep every step and leave the state at time 0 out, so the array has exactly `steps`
// rows.
auto PointsKeywords() {
    return std::make_tuple(py::arg("every") = 1, py::arg("initial") = false, py::arg("progress") = py::none());
}

// Registers a function with a signature line written by TextSignature in place of the one pybind11
// would generate. The same parameters go to both calls, so the text shown and the arguments
// accepted cannot drift apart. The options object restores pybind11's setting at the end of the
// scope, and pybind11 copies the doc string, so `text` may be a local.
template <class Function, class... Parameters>
void Define(py::module_& module, const char* name, Function function, const char* doc,
            const Parameters&... parameters) {
    const std::string text = TextSignature(name, "", doc, parameters...);
    py::options options;
    options.disable_function_signatures();
    module.def(name, function, text.c_str(), parameters...);
}

// The message as a str of all its bytes: a NUL byte a quoted value holds is
// written \x00, as zevlon-run writes control characters, rather than ending
// the message, and a byte that is not UTF-8 \xNN.
py::object MessageText(std::string_view message) {
    // Each NUL byte becomes the four characters \x00, so the text may grow past the reserved size,
    // which is just a first guess.
    std::string text;
    text.reserve(message.size());
    for (const char c : message) {
        if (c == '\0') {
            text += "\\x00";
        } else {
            text += c;
        }
    }
    // Decoded by its length, with a handler that writes out malformed bytes instead of failing. A
    // null object is still possible, for instance when memory runs out, and callers have to check
    // for it.
    return py::reinterpret_steal<py::object>(
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "backslashreplace"));
}

// If the text could not be made, Python already has an error pending for that, and it is left in
// place.
void SetError(PyObject* type, std::string_view message) {
    const py::object str = MessageText(message);
    if (str) PyErr_SetObject(type, str.ptr());
}

// A file that cannot be read as open() says it: the OSError subclass of its
// errno (FileNotFoundError, PermissionError, IsADirectoryError, ...) with
// errno, strerror and the file's name.
void SetFileError(const InputFileError& error) {
    // Decoded as the file system's encoding rather than UTF-8, so that a name with undecodable
    // bytes still yields a str that Python can turn back into the same bytes.
    const py::object fileName = py::reinterpret_steal<py::object>(
        PyUnicode_DecodeFSDefaultAndSize(error.FileName().data(), static_cast<Py_ssize_t>(error.FileName().size())));
    if (!fileName) return;
    // Calling OSError with an errno makes Python choose the subclass: 2 (ENOENT) gives a
    // FileNotFoundError. The type is then taken from the object made, since raising it as plain
    // OSError would not match its class. When either step fails, the error Python has set for it
    // stays pending.
    const py::object raised = py::reinterpret_steal<py::object>(
        PyObject_CallFunction(PyExc_OSError, "isO", error.ErrorNumber(), error.Detail().c_str(), fileName.ptr()));
    if (raised) PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(raised.ptr())), raised.ptr());
}

// A bad input is a ValueError; every other failure of the model is
// zevlon.Error. Both carry the program's message.
void TranslateFailures() {
    // The order of the handlers matters: a handler for a base class takes its derived classes too,
    // so the one for Error stands last. An exception that none of them matches leaves the lambda
    // and goes on to pybind11's other translators.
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
            if (error.ErrorNumber() != 0) {
                SetFileError(error);
            } else {
                SetError(error.Line() == 0 ? PyExc_OSError : PyExc_ValueError, error.Message());
            }
        } catch (const InputValueError& error) {
            SetError(PyExc_ValueError, error.Message());
        } catch (const Error& error) {
            // Errors arriving here carry no passes of their own, so reading the attribute gives
            // the empty tuple set on the class.
            SetError(modelErrorType.ptr(), error.Message());
        }
    });
}

// The defaults named in this text are written out by hand, here and in ZEVLON_MODEL_PARAMETERS; a
// change in ModelKeywords has to be made in both.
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

// The parameters every function shares, in numpydoc's form.
#define ZEVLON_MODEL_PARAMETERS                                                                   \
    "drag, density, z0, v0, duration, scale_height : float or str\n"                              \
    "    The model's numbers (defaults 0.1, 1.3, 0, 0, 10, 2); text such as \"0.1\" is read as\n" \
    "    zevlon-run reads it, to its bits. A bool is refused (TypeError).\n"                      \
    "tolerance : float or str\n"                                                                  \
    "    Two passes whose ends differ by less (divided by 15 for rk4) accept the second.\n"       \
    "method : {'euler', 'rk4'}\n"                                                                 \
    "    The step.\n"

// A macro rather than a constant, because adjacent string literals are joined at compile time and
// a variable could not stand between them. Each literal has to end with its own newline, or the
// next entry would run on in the same line.
#define ZEVLON_PROGRESS_PARAMETER                                                                             \
    "progress : callable or None\n"                                                                           \
    "    Called about every 10 ms as progress(steps, done, total): the step count of the pass under way,\n"   \
    "    the steps it has made, and the steps of the whole call expected so far (the passes decided, the\n"   \
    "    one under way and those the error forecast expects up to the accepted one). A callable taking two\n" \
    "    arguments gets (steps, done). An exception it raises stops the call and comes out of it.\n"

// The division by 15 is Runge's rule for a method of order 4, 2^4 - 1; for Euler's order 1 the
// divisor is 1. With tolerance 0.1, ends 1.2 apart are accepted for rk4, as 1.2 / 15 is 0.08, and
// not for euler.
constexpr const char* kRefineDoc =
    "Refines the step count by step doubling until two passes agree.\n\n"
    "Passes of 10, 20, 40, ... steps run from time 0 to `duration`; the first pass whose end position\n"
    "differs from the previous pass's by less than `tolerance` (divided by 15 for rk4) is accepted.\n\n"
    "Parameters\n----------\n" ZEVLON_MODEL_PARAMETERS
    "max_steps : int\n"
    "    The last pass to try: 20, 40, 80, ..., 1342177280.\n"
    "reference : bool\n"
    "    Also compute the reference solution (a Taylor series in quadruple precision, on a thread beside\n"
    "    the run) and each pass's true error, as zevlon-run --reference and --study do.\n"
    "trajectory : bool\n"
    "    Also give the accepted pass's points as the result's t and y.\n"
    "events : bool\n"
    "    Also find the turning points (v = 0) and, for each of `levels`, the crossings of z = level in\n"
    "    every pass, and give the accepted pass's as the result's events, as zevlon-run --events\n"
    "    [--level Z]... prints them.\n"
    "levels : sequence of float\n"
    "    The heights whose crossings events=True finds (ValueError without events=True).\n"
    "rtol, atol : float or str or None\n"
    "    With method 'dopri5' (the Dormand-Prince 5(4) pair with the standard step-size controller) or\n"
    "    'taylor' (a Taylor series of variable order, for tight tolerances): one run with local error\n"
    "    control in place of the refinement, each step's local error within rtol*|y| + atol (None: 1e-6;\n"
    "    rtol >= 0, atol > 0). It returns an AdaptiveResult; tolerance, max_steps and trajectory are not\n"
    "    used and events are refused. With another method, rtol and atol are refused.\n" ZEVLON_PROGRESS_PARAMETER
    "\nReturns\n-------\nResult or AdaptiveResult\n    The accepted pass, every pass's row and what was asked for; an "
    "AdaptiveResult for an adaptive method.\n\n"
    "Raises\n------\nValueError\n    A tolerance <= 0 (\"Tolerance must be greater than 0\"), a text that is not a "
    "number, a\n"
    "    number that is not finite, an unknown method, a max_steps not in the list.\n"
    "TypeError, OverflowError\n    An argument of the wrong type (a bool for a number), an int no float or count "
    "holds.\n"
    "zevlon.Error\n    A floating-point fault of the model, or \"Tolerance not reached with N steps\"; its\n"
    "    passes attribute holds the passes decided before it.\n";

constexpr const char* kRunPassDoc =
    "Runs one pass of `steps` equal steps from time 0.\n\n"
    "What zevlon-run --steps N prints; `tolerance` is accepted, so that the same keywords serve every\n"
    "function, and not used.\n\n"
    "Parameters\n----------\nsteps : int\n    1 to 2147483647.\n" ZEVLON_MODEL_PARAMETERS
    "reference, trajectory : bool\n    As for refine().\n" ZEVLON_PROGRESS_PARAMETER
    "\nReturns\n-------\nResult\n    The pass alone (passes holds it, its estimate None).\n\n"
    "Raises\n------\nValueError, TypeError, OverflowError\n    As for refine().\n"
    "zevlon.Error\n    A floating-point fault of the model.\n";

// The row count given under Returns is the shape Points allocates, so a change in which points are
// kept has to be made in both places.
constexpr const char* kPointsDoc =
    "The points of one pass of `steps` steps as an array of shape (rows, 3).\n\n"
    "Each row is (t, z, v) after a step, as float64: exactly the numbers of zevlon-run --steps N\n"
    "--points FILE, time summed step by step. The array is allocated once and filled as the pass runs.\n\n"
    "Parameters\n----------\nsteps : int\n    1 to 2147483647.\n" ZEVLON_MODEL_PARAMETERS
    "every : int\n    Keep points k, 2k, 3k, ... only, to keep memory small; the pass's end is the last row\n"
    "    whatever k is.\n"
    "initial : bool\n    Make the state at time 0 the first row.\n" ZEVLON_PROGRESS_PARAMETER
    "\nReturns\n-------\nnumpy.ndarray\n    float64, shape (initial + ceil(steps / every), 3).\n\n"
    "Raises\n------\nValueError, TypeError, OverflowError\n    As for refine().\n"
    "zevlon.Error\n    A floating-point fault of the model.\n";

constexpr const char* kReadScenarioDoc = R"(The inputs of a scenario file as the keyword arguments of refine().

A scenario file holds "key = value" lines with zevlon-run's option names as
keys ("scale-height" for scale_height), "#" starting a comment, numbers with
".": the window's Ctrl+O and zevlon-run --scenario read the same files, so
zevlon.refine(**zevlon.read_scenario(path)) computes what zevlon-run
--scenario path does.

Parameters
----------
path : str, bytes or os.PathLike
    The file.

Returns
-------
dict
    All eight keywords, the window's defaults for the keys the file leaves out.

Raises
------
OSError
    The file cannot be read, as open() says it (FileNotFoundError, ...).
ValueError
    A line that does not read (the message names the file and the line), or
    a path with a NUL byte.
)";

// The loop in the example works because each row's dict holds all eight keywords, whatever columns
// the sheet has.
constexpr const char* kReadSheetDoc = R"(The rows of a variant sheet as (id, keywords) pairs, in order.

A variant sheet is a CSV file whose header names input keys (as a scenario's)
and optionally "id", one run a row, as zevlon-run --variants reads it; a
column it leaves out takes the window's default:

    for id, inputs in zevlon.read_sheet("class.csv"):
        print(id, zevlon.refine(**inputs).steps)

Parameters
----------
path : str, bytes or os.PathLike
    The sheet.

Returns
-------
list of (str, dict)
    The row's id (or its number without that column) and its keywords, as
    read_scenario() returns them.

Raises
------
OSError
    The file cannot be read, as open() says it.
ValueError
    A header or a row that does not read (named by file and line), or a path
    with a NUL byte.
)";

}  // namespace
}  // namespace zevlon::python

// Sets up the error type first, then the translator that raises it, the NumPy look-up and the
// result types, and defines the functions last. By the time a function can be called, everything
// it relies on is in place.
PYBIND11_MODULE(zevlon, module) {
    using namespace zevlon::python;
    module.doc() = kModuleDoc;
    module.attr("__version__") = zevlon::kVersion;

    // Static because modelErrorType is a plain handle that does not own what it refers to; this
    // object keeps the type alive after the initialiser returns. With ArithmeticError as its base,
    // an `except ArithmeticError` catches it too.
    static py::exception<zevlon::Error> modelError(module, "Error", PyExc_ArithmeticError);
    modelError.doc() =
        "A floating-point fault of the model, or a refinement that reaches no accepted pass.\n\n"
        "Attributes\n----------\npasses : tuple\n    (N, end_z, estimate) for every pass decided before the "
        "failure, as Result.passes.";
    // An empty default on the class, so that code handling the error may read `passes` whether or
    // not RaiseWithPasses made it.
    modelError.attr("passes") = py::tuple();
    modelErrorType = modelError;
    TranslateFailures();
    numpyLookedUp = LookUpNumpy();

    DefineResult(module);
    DefineAdaptiveResult(module);

    Define(module, "read_scenario", &ReadScenario, kReadScenarioDoc, py::arg("path"));
    Define(module, "read_sheet", &ReadSheet, kReadSheetDoc, py::arg("path"));

    // The outer apply unpacks the model's keywords once and each inner one adds a function's own,
    // which gives Define a single flat list: steps where it applies, kw_only, the model's, then
    // the function's own.
    std::apply(
        [&](const auto&... model) {
            std::apply(
                [&](const auto&... own) {
                    // With kw_only in front, refine takes nothing by position.
                    Define(module, "refine", &Refine, kRefineDoc, py::kw_only(), model..., own...);
                },
                RefineKeywords());
            std::apply(
                [&](const auto&... own) {
                    // steps stands before kw_only, so both run_pass(100) and run_pass(steps=100)
                    // work, while the rest must be named.
                    Define(module, "run_pass", &RunOnePass, kRunPassDoc, py::arg("steps"), py::kw_only(), model...,
                           own...);
                },
                RunPassKeywords());
            std::apply(
                [&](const auto&... own) {
                    Define(module, "points", &Points, kPointsDoc, py::arg("steps"), py::kw_only(), model..., own...);
                },
                PointsKeywords());
        },
        ModelKeywords());
}
