/*
 * Turns a finished run into the Python class Result and defines that class. ResultOf fills the
 * scalars and the pass table from the run's outcome and reports; AddReference comes after it,
 * because the true errors are worked out from the finished table and matched to it by index.
 * Inside the C++ struct a missing value is an empty optional; it becomes NaN in the table's nine
 * columns and None in the plain attributes. TableRowTuple is the one place that lays out those
 * nine columns, and the NumPy array, the pickled state and the notebook table all read it.
 * Construct goes the other way, for the Python constructor and for unpickling alike.
 */
#include "python/result.h"

#include <pybind11/stl.h>

#include <cmath>
#include <tuple>
#include <utility>

#include "numeric/number_text.h"
#include "python/gil.h"
#include "python/text_signature.h"
#include "study/study_rows.h"

namespace py = pybind11;

namespace zevlon::python {
namespace {

// The field names and the column count told here are set by PassTableDtype and DefineResult, so a
// change there needs one here.
constexpr const char* kResultDoc =
    R"(The outcome of refine() or run_pass(), with solve_ivp's fields beside the program's.

Attributes
----------
steps : int
    The accepted pass's step count.
step : float
    duration / steps; step_text is it as the window shows it.
end_z, end_v : float
    The state at the end time.
t, y : numpy.ndarray or None
    With trajectory=True the accepted pass's times, shape (n,), and states
    (z, v), shape (2, n), the initial state first; else None.
status, success, message : int, bool, str
    0, True and what was done: a failure raises zevlon.Error instead.
nfev : int
    Evaluations of the right-hand side by every pass run.
passes : tuple
    (N, end_z, estimate) for every pass in order, the opening pass's
    estimate None.
pass_table : numpy.ndarray
    The pass table as a structured array; to_pandas() gives it as a
    DataFrame.
opening_fault : str or None
    The opening pass's fault when its coarse step overflowed.
reference_z, reference_v, true_errors, reference_unavailable
    With reference=True: the reference solution's end and each pass's true
    error, or why there is no reference.

The constructor takes these fields as keywords (pass_table as rows of its
nine columns); results pickle, compare equal field by field and show as an
HTML table in a notebook.)";

// Both branches are spelled as py::object because a conditional needs one common type, which
// float_ and none do not share.
py::object FloatOrNone(const std::optional<double>& value) {
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

// For the table's float columns, which have no room for None.
double FloatOrNan(const std::optional<double>& value) { return value ? *value : std::nan(""); }

// The way back from both FloatOrNone and FloatOrNan: None and NaN alike become an empty optional.
// Equal depends on this, since two empty optionals compare equal and two NaNs do not.
std::optional<double> Given(py::handle value) {
    if (value.is_none()) return std::nullopt;
    const double number = value.cast<double>();
    if (std::isnan(number)) return std::nullopt;
    return number;
}

// The columns of the pass table as zevlon-run --study names them, a missing
// value NaN.
py::object PassTableDtype() {
    // Two 4-byte integers and seven doubles make the nine columns. Their order has to be that of
    // TableRowTuple, because NumPy fills a record's fields by position, not by name.
    py::list fields;
    for (const char* name : {"pass", "steps"}) fields.append(py::make_tuple(name, "<i4"));
    for (const char* name : {"step", "end_z", "estimate", "ratio", "order", "extrapolated", "true_error"}) {
        fields.append(py::make_tuple(name, "<f8"));
    }
    return py::module_::import("numpy").attr("dtype")(fields);
}

// Needs i below the table's size and, when there are true errors, one entry for each table row. A
// failed pass shows NaN as its end_z, whatever number its row holds.
py::tuple TableRowTuple(const Result& result, std::size_t i) {
    const PassTableRow& row = result.Table[i];
    const std::optional<double> trueError = result.TrueErrors ? (*result.TrueErrors)[i] : std::nullopt;
    return py::make_tuple(row.Pass, row.StepCount, row.Step, row.Failure ? std::nan("") : row.EndZ,
                          FloatOrNan(row.Error), FloatOrNan(row.ErrorToTolerance), FloatOrNan(row.ObservedOrder),
                          FloatOrNan(row.Extrapolated), FloatOrNan(trueError));
}

// Each row stays a tuple: NumPy takes a tuple as one record of a structured array, where a list
// would be read as a further dimension.
py::list TableRows(const Result& result) {
    py::list rows;
    for (std::size_t i = 0; i < result.Table.size(); ++i) rows.append(TableRowTuple(result, i));
    return rows;
}

// Built anew on every call, so a caller who writes into the array changes only that copy and not
// the Result.
py::object PassTableArray(const Result& result) {
    return py::module_::import("numpy").attr("array")(TableRows(result), PassTableDtype());
}

// Looks at the first row alone, the opening pass's; a table without rows has no fault to tell.
std::optional<std::string> OpeningFault(const Result& result) {
    if (result.Table.empty()) return std::nullopt;
    return result.Table.front().Failure;
}

// None as a whole means that no reference was used; None as an element means that this one pass
// has no true error.
py::object TrueErrorsOf(const Result& result) {
    if (!result.TrueErrors) return py::none();
    py::tuple errors(result.TrueErrors->size());
    for (std::size_t i = 0; i < errors.size(); ++i) errors[i] = FloatOrNone((*result.TrueErrors)[i]);
    return errors;
}

// From the table's rows as pass_table holds them (a structured array or
// any sequence of the nine values), and the opening pass's fault.
Result Construct(std::int32_t steps, double step, double endZ, double endV, std::int64_t nfev, std::string message,
                 py::object passTable, std::optional<std::string> openingFault, std::optional<double> referenceZ,
                 std::optional<double> referenceV, std::optional<std::string> referenceUnavailable, py::object t,
                 py::object y, py::object events) {
    // Fields are taken as given: nothing here checks that steps, step and the table agree with
    // each other.
    Result result;
    result.Steps = steps;
    result.Step = step;
    result.EndZ = endZ;
    result.EndV = endV;
    result.Evaluations = nfev;
    result.Message = std::move(message);
    result.ReferenceZ = referenceZ;
    result.ReferenceV = referenceV;
    result.ReferenceUnavailable = std::move(referenceUnavailable);
    result.T = std::move(t);
    result.Y = std::move(y);
    result.Events = std::move(events);
    // The ninth column is gathered apart from the rows, because PassTableRow has no field for it.
    std::vector<std::optional<double>> trueErrors;
    bool anyTrueError = false;
    for (const py::handle item : passTable) {
        // A sequence rather than a tuple, since a record of a structured array is no tuple but can
        // still be measured and indexed like one.
        const py::sequence row = py::reinterpret_borrow<py::sequence>(item);
        if (row.size() != 9)
            throw py::value_error("a pass_table row holds 9 values, not " + std::to_string(row.size()));
        // The values are read by position in the column order of TableRowTuple. Pass, steps, step
        // and end_z must be numbers, NaN included for the last two; the other columns may also be
        // None.
        PassTableRow tableRow{.Pass = row[0].cast<int>(),
                              .StepCount = row[1].cast<std::int32_t>(),
                              .Step = row[2].cast<double>(),
                              .EndZ = row[3].cast<double>(),
                              .Error = Given(row[4]),
                              .ErrorToTolerance = Given(row[5]),
                              .ObservedOrder = Given(row[6]),
                              .Extrapolated = Given(row[7]),
                              .Failure = std::nullopt};
        // The table is still empty only while the first row is being read, so the fault goes to
        // the opening pass and to no other.
        if (result.Table.empty() && openingFault) tableRow.Failure = openingFault;
        result.Table.push_back(std::move(tableRow));
        trueErrors.push_back(Given(row[8]));
        anyTrueError = anyTrueError || trueErrors.back().has_value();
    }
    // With a reference the errors are kept even if all of them are missing. With neither a
    // reference nor a single error the field stays empty, so that true_errors is None and not a
    // tuple of Nones.
    if (referenceZ || anyTrueError) result.TrueErrors = std::move(trueErrors);
    return result;
}

// The keys are the constructor's keywords, and FromState looks them up by the same names, so a
// field added to Result has to be added in both. The true errors have no key of their own: they
// travel as the ninth value of each pass_table row, and Construct picks them out again.
py::dict State(const Result& r) {
    py::dict state;
    state["steps"] = r.Steps;
    state["step"] = r.Step;
    state["end_z"] = r.EndZ;
    state["end_v"] = r.EndV;
    state["nfev"] = r.Evaluations;
    state["message"] = r.Message;
    state["pass_table"] = py::tuple(TableRows(r));
    state["opening_fault"] = OpeningFault(r);
    state["reference_z"] = r.ReferenceZ;
    state["reference_v"] = r.ReferenceV;
    state["reference_unavailable"] = r.ReferenceUnavailable;
    state["t"] = r.T;
    state["y"] = r.Y;
    state["events"] = r.Events;
    return state;
}

// A state without "events" still loads, with None in its place; any other missing key raises
// KeyError.
Result FromState(const py::dict& s) {
    return Construct(s["steps"].cast<std::int32_t>(), s["step"].cast<double>(), s["end_z"].cast<double>(),
                     s["end_v"].cast<double>(), s["nfev"].cast<std::int64_t>(), s["message"].cast<std::string>(),
                     s["pass_table"], s["opening_fault"].cast<std::optional<std::string>>(),
                     s["reference_z"].cast<std::optional<double>>(), s["reference_v"].cast<std::optional<double>>(),
                     s["reference_unavailable"].cast<std::optional<std::string>>(), s["t"], s["y"],
                     s.contains("events") ? s["events"] : py::none());
}

// None equals only None. Arrays of different shapes make array_equal return False rather than
// raise, so lengths need no check first.
bool SameArrays(const py::object& a, const py::object& b) {
    if (a.is_none() || b.is_none()) return a.is_none() && b.is_none();
    return py::module_::import("numpy").attr("array_equal")(a, b).cast<bool>();
}

// The events' dicts of arrays: the same keys, each array equal, NaN (a level
// of a turning point, a time the reference has no such event for) equal to NaN.
bool SameEvents(const py::object& a, const py::object& b) {
    if (a.is_none() || b.is_none()) return a.is_none() && b.is_none();
    const py::dict x = a.cast<py::dict>();
    const py::dict y = b.cast<py::dict>();
    // Equal sizes here, together with every key of x being found in y below, mean that the two
    // sets of keys are the same.
    if (x.size() != y.size()) return false;
    const py::object arrayEqual = py::module_::import("numpy").attr("array_equal");
    for (const auto [key, value] : x) {
        if (!y.contains(key)) return false;
        // equal_nan makes NumPy call isnan, which does not accept strings, so it is asked for only
        // where the dtype's kind is "f". The event kinds, being text, are compared plainly.
        const bool floating = py::str(value.attr("dtype").attr("kind")).cast<std::string>() == "f";
        const py::object same =
            floating ? arrayEqual(value, y[key], py::arg("equal_nan") = true) : arrayEqual(value, y[key]);
        if (!same.cast<bool>()) return false;
    }
    return true;
}

// Equal when every field is: the numbers to the bit, NaN where both have none.
bool Equal(const Result& a, const Result& b) {
    // Rows with the same failure are compared without EndZ: a failed row that went through State
    // and Construct comes back with NaN there, which equals nothing, not even itself, and a
    // pickled copy would then differ from its original.
    const auto sameRows = [](const PassTableRow& x, const PassTableRow& y) {
        return x.Pass == y.Pass && x.StepCount == y.StepCount && x.Step == y.Step &&
               (x.Failure ? y.Failure == x.Failure : !y.Failure && x.EndZ == y.EndZ) && x.Error == y.Error &&
               x.ErrorToTolerance == y.ErrorToTolerance && x.ObservedOrder == y.ObservedOrder &&
               x.Extrapolated == y.Extrapolated;
    };
    // The numbers and the table come first and the arrays last, so NumPy is called only when
    // everything cheaper already agrees. The four-iterator form of std::equal also returns false
    // for tables of different lengths.
    return a.Steps == b.Steps && a.Step == b.Step && a.EndZ == b.EndZ && a.EndV == b.EndV &&
           a.Evaluations == b.Evaluations && a.Message == b.Message &&
           std::equal(a.Table.begin(), a.Table.end(), b.Table.begin(), b.Table.end(), sameRows) &&
           a.ReferenceZ == b.ReferenceZ && a.ReferenceV == b.ReferenceV && a.TrueErrors == b.TrueErrors &&
           a.ReferenceUnavailable == b.ReferenceUnavailable && SameArrays(a.T, b.T) && SameArrays(a.Y, b.Y) &&
           SameEvents(a.Events, b.Events);
}

// Shows the four fields the constructor requires, under their keyword names; the optional ones are
// left out.
std::string Repr(const Result& result) {
    return "Result(steps=" + std::to_string(result.Steps) + ", step=" + ShortestText(result.Step) +
           ", end_z=" + ShortestText(result.EndZ) + ", end_v=" + ShortestText(result.EndV) + ")";
}

// A missing value leaves its cell blank instead of showing "nan".
std::string Cell(double value) { return std::isnan(value) ? "" : ShortestText(value); }

// The fields and the pass table as a notebook shows them.
std::string Html(const Result& result) {
    // The message can be any text handed to the constructor, so a "<" or "&" in it must not be
    // read as markup. The other cells are made from numbers and need no escaping.
    const py::object escape = py::module_::import("html").attr("escape");
    std::string html = "<table><caption>zevlon.Result: " + escape(result.Message).cast<std::string>() +
                       "</caption><tr><th>steps</th><td>" + std::to_string(result.Steps) +
                       "</td></tr><tr><th>step</th><td>" + ShortestText(result.Step) +
                       "</td></tr><tr><th>end_z</th><td>" + ShortestText(result.EndZ) +
                       "</td></tr><tr><th>end_v</th><td>" + ShortestText(result.EndV) +
                       "</td></tr><tr><th>nfev</th><td>" + std::to_string(result.Evaluations) + "</td></tr>";
    if (result.ReferenceZ) {
        html += "<tr><th>reference_z</th><td>" + ShortestText(*result.ReferenceZ) + "</td></tr>";
    }
    html +=
        "</table><table><tr><th>pass</th><th>steps</th><th>step</th><th>end_z</th><th>estimate</th>"
        "<th>ratio</th><th>order</th><th>extrapolated</th><th>true_error</th></tr>";
    for (std::size_t i = 0; i < result.Table.size(); ++i) {
        const py::tuple row = TableRowTuple(result, i);
        html += "<tr><td>" + std::to_string(result.Table[i].Pass) + "</td><td>" +
                std::to_string(result.Table[i].StepCount) + "</td>";
        // Columns 0 and 1 are written above as integers; the remaining seven are doubles and
        // follow the order of the headings.
        for (std::size_t column = 2; column < row.size(); ++column) {
            html += "<td>" + Cell(row[column].cast<double>()) + "</td>";
        }
        html += "</tr>";
    }
    return html + "</table>";
}

}  // namespace

// Every method but RungeKutta4 counts as one evaluation a step, so a new method with several
// stages needs its own case here or nfev comes out too low.
std::int64_t EvaluationsPerStep(IntegrationMethod method) { return method == IntegrationMethod::RungeKutta4 ? 4 : 1; }

// Leaves the trajectory, the events and the reference fields unset; they are filled in separately.
Result ResultOf(const RunOutcome& outcome, const RunSettings& settings, const std::vector<PassReport>& passes,
                std::string message) {
    Result result;
    result.Steps = outcome.Steps;
    result.Step = outcome.Step;
    result.EndZ = outcome.End.Z;
    result.EndV = outcome.End.V;
    result.Message = std::move(message);
    PassTable table(settings);
    // Sums the steps of all passes, not just the accepted one: passes of 10, 20 and 40 steps make
    // 70, which is 280 evaluations with rk4. The sum has 64 bits because 32-bit step counts, added
    // up and multiplied by four, can outgrow 32.
    std::int64_t steps = 0;
    for (const PassReport& report : passes) {
        table.Add(report);
        steps += report.StepCount;
    }
    result.Evaluations = steps * EvaluationsPerStep(settings.Method);
    result.Table.assign(table.Rows().begin(), table.Rows().end());
    return result;
}

// Expects result.Table to be complete. When there is no reference, only the reason is set and the
// rest of the result stays usable; any other exception passes through to the caller.
void AddReference(Result& result, study::ReferenceTask& reference) {
    std::optional<study::ReferenceEnd> end;
    try {
        // The GIL is released while the reference is fetched, so that other Python threads can
        // run; the lambda must therefore touch no Python object.
        end = WithoutGil([&] { return reference.Get(); });
    } catch (const study::ReferenceUnavailable& unavailable) {
        result.ReferenceUnavailable = study::ReferenceFailureReason(unavailable.Failure());
        return;
    }
    result.ReferenceZ = end->Z;
    result.ReferenceV = end->V;
    // TableRowTuple looks these errors up by table index, so they have to stay one for each table
    // row and in the same order.
    const std::vector<study::StudyRow> rows = study::StudyRows(result.Table, end->Z);
    std::vector<std::optional<double>> errors;
    for (const study::StudyRow& row : rows) errors.push_back(row.TrueError);
    result.TrueErrors = std::move(errors);
}

// Unlike the table's columns, these tuples hold None for a missing value, so they do not go
// through TableRowTuple. A failed pass keeps its step count and gets None as its end.
py::tuple PassTuples(const std::vector<PassTableRow>& rows) {
    py::tuple passes(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PassTableRow& row = rows[i];
        const std::optional<double> end = row.Failure ? std::nullopt : std::optional(row.EndZ);
        passes[i] = py::make_tuple(row.StepCount, FloatOrNone(end), FloatOrNone(row.Error));
    }
    return passes;
}

void DefineResult(py::module_& module) {
    // Kept in one tuple and used twice, for the signature text and for the binding, so the two
    // cannot drift apart. The order must follow Construct's parameter list, because pybind11 pairs
    // names with parameters by position. A default is made once and shared by all calls, which the
    // empty tuple allows, being immutable.
    const auto parameters =
        std::make_tuple(py::kw_only(), py::arg("steps"), py::arg("step"), py::arg("end_z"), py::arg("end_v"),
                        py::arg("nfev") = 0, py::arg("message") = "", py::arg("pass_table") = py::tuple(),
                        py::arg("opening_fault") = py::none(), py::arg("reference_z") = py::none(),
                        py::arg("reference_v") = py::none(), py::arg("reference_unavailable") = py::none(),
                        py::arg("t") = py::none(), py::arg("y") = py::none(), py::arg("events") = py::none());
    py::class_<Result> result(module, "Result", kResultDoc);
    std::apply(
        [&](const auto&... parameter) {
            const std::string doc = TextSignature("__init__", "self", "A result of the given fields.", parameter...);
            // Keeps pybind11 from putting its own signature line above the text that TextSignature
            // made. The setting ends with this scope, so the methods defined later still get
            // theirs.
            py::options options;
            options.disable_function_signatures();
            result.def(py::init(&Construct), doc.c_str(), parameter...);
        },
        parameters);
    // Read-only means that an attribute cannot be assigned from Python. The objects behind t, y
    // and events are handed out as they are, though, so writing into one of those arrays changes
    // this result, unlike writing into pass_table.
    result.def_readonly("steps", &Result::Steps, "The accepted pass's step count (int).")
        .def_readonly("step", &Result::Step, "duration / steps (float).")
        .def_property_readonly(
            "step_text", [](const Result& r) { return FloatToText(r.Step, '.'); },
            "The step as the window's output field shows it, with \".\" as the separator (str).")
        .def_readonly("end_z", &Result::EndZ, "The position at the end time (float).")
        .def_readonly("end_v", &Result::EndV, "The velocity at the end time (float).")
        .def_readonly("t", &Result::T,
                      "With trajectory=True: the accepted pass's times from 0 to the end, shape (n,); else None.")
        .def_readonly("y", &Result::Y,
                      "With trajectory=True: z and v at those times, shape (2, n), as solve_ivp's y; else None.")
        .def_property_readonly(
            "status", [](const Result&) { return 0; },
            "0: the end time was reached (a failure raises zevlon.Error instead), as solve_ivp's status.")
        .def_property_readonly(
            "success", [](const Result&) { return true; }, "True: a result is only returned for a success.")
        .def_readonly("message", &Result::Message, "What was done, in words (str).")
        .def_readonly("nfev", &Result::Evaluations,
                      "Evaluations of the right-hand side by every pass run (int): 1 a step for euler, 4 for rk4.")
        .def_property_readonly(
            "passes", [](const Result& r) { return PassTuples(r.Table); },
            "(N, end_z, estimate) for every pass in order; the opening pass's estimate is None, and so is its "
            "end_z when it faulted.")
        .def_property_readonly("pass_table", &PassTableArray,
                               "The pass table as a NumPy structured array, one record a pass: pass, steps, step, "
                               "end_z, estimate, ratio (|estimate| / tolerance), order (observed), extrapolated, "
                               "true_error; NaN where a pass has no value.")
        .def(
            "to_pandas",
            [](const Result& r) { return py::module_::import("pandas").attr("DataFrame")(PassTableArray(r)); },
            "The pass table as a pandas DataFrame, one row a pass (pandas must be "
            "installed).\n\nReturns\n-------\npandas.DataFrame\n    The columns of pass_table.")
        .def_property_readonly("opening_fault", &OpeningFault,
                               "The message of the opening pass's floating-point fault, or None. Its step was too "
                               "coarse for the model: the first compared pass was run untested and the refinement "
                               "went on.")
        .def_readonly("reference_z", &Result::ReferenceZ,
                      "With reference=True: z(T) of the reference solution (a Taylor series in quadruple "
                      "precision, rounded once), as zevlon-run --reference prints it; else None.")
        .def_readonly("reference_v", &Result::ReferenceV, "With reference=True: v(T) of the reference solution.")
        .def_property_readonly("true_errors", &TrueErrorsOf,
                               "With reference=True: reference_z - end_z for every pass in the order of passes "
                               "(None for a faulted pass), signed as the estimates are; else None.")
        .def_readonly("reference_unavailable", &Result::ReferenceUnavailable,
                      "With reference=True and no reference to be had: why, as zevlon-run says it; else None.")
        .def_readonly("events", &Result::Events,
                      "With events=True: the accepted pass's turning points and level crossings as a dict of "
                      "NumPy arrays, one element an event in time order: kind ('apex', 'lowest', 'up', 'down'), "
                      "level (NaN for a turning point), t, z, v; with reference=True also reference_t and "
                      "true_t_errors (t - reference_t, NaN where the reference has no such event); else None.")
        .def("__repr__", &Repr)
        .def("_repr_html_", &Html)
        .def("__eq__",
             [](const Result& a, py::object b) -> py::object {
                 // NotImplemented lets Python try the other operand's comparison and then fall
                 // back to identity, so comparing a result with a number gives False instead of
                 // raising a TypeError.
                 if (!py::isinstance<Result>(b)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                 return py::bool_(Equal(a, b.cast<const Result&>()));
             })
        .def(py::pickle(&State, &FromState));
}

}  // namespace zevlon::python
