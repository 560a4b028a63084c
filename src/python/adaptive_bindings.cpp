#include "python/adaptive_bindings.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inputs/run_inputs.h"
#include "numeric/quoted_value.h"
#include "python/floating_point_environment.h"
#include "python/inputs.h"
#include "python/python_observer.h"
#include "simulation/adaptive_run.h"
#include "study/reference_task.h"

namespace py = pybind11;

namespace zevlon::python {
namespace {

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
    std::optional<double> ReferenceZ = {};
    std::optional<double> ReferenceV = {};
    std::optional<double> TrueError = {};
    std::optional<std::string> ReferenceUnavailable = {};
};

std::optional<AdaptiveMethod> AdaptiveMethodNamed(const std::string& name) {
    if (name == "dopri5") return AdaptiveMethod::DormandPrince5;
    if (name == "taylor") return AdaptiveMethod::Taylor;
    return std::nullopt;
}

// Every accepted step kept for the arrays; it grows a batch at a time.
class CollectingSink : public TrajectorySink {
public:
    void OnPoints(std::span<const TrajectoryPoint> points) override {
        points_.insert(points_.end(), points.begin(), points.end());
    }
    std::vector<TrajectoryPoint>& Points() { return points_; }

private:
    std::vector<TrajectoryPoint> points_;
};

py::array_t<double> Column(const std::vector<TrajectoryPoint>& points, double TrajectoryPoint::*member) {
    py::array_t<double> column(static_cast<py::ssize_t>(points.size()));
    double* out = column.mutable_data();
    for (std::size_t i = 0; i < points.size(); ++i) out[i] = points[i].*member;
    return column;
}

NumberArgument NumberOr(const py::dict& keywords, const char* name, double fallback) {
    return keywords.contains(name) ? keywords[name].cast<NumberArgument>() : NumberArgument(fallback);
}

double ToleranceArgument(const py::dict& keywords, const char* name) {
    return ReadNumber(NumberOr(keywords, name, 1e-6), name);
}

constexpr const char* kAdaptiveKeywords[] = {"drag",         "density", "z0",   "v0",   "tolerance", "duration",
                                             "scale_height", "method",  "rtol", "atol", "reference", "progress"};

AdaptiveRunResult RefineAdaptive(AdaptiveMethod method, const std::string& methodName, const py::dict& keywords) {
    for (const auto& item : keywords) {
        const std::string key = py::str(item.first);
        bool known = false;
        for (const char* name : kAdaptiveKeywords) known = known || key == name;
        if (!known) throw ArgumentError(key + " does not go with method " + QuotedValue(methodName));
    }
    const DefaultFloatingPointEnvironment modes;
    // Read from the window's texts once: that reading is a good part of a
    // short call.
    static const RunInputs defaults = DefaultInputs();
    const ModelInputs inputs = ReadModelArguments({
        NumberOr(keywords, "drag", defaults.Params.Drag), NumberOr(keywords, "density", defaults.Params.RelDensity),
        NumberOr(keywords, "z0", defaults.Settings.InitialZ), NumberOr(keywords, "v0", defaults.Settings.InitialV),
        NumberOr(keywords, "tolerance", defaults.Settings.Tolerance),
        NumberOr(keywords, "duration", defaults.Settings.Duration),
        NumberOr(keywords, "scale_height", defaults.Params.ScaleHeight),
        "euler",  // not read by an adaptive run
    });
    const ErrorTolerances tolerances{ToleranceArgument(keywords, "rtol"), ToleranceArgument(keywords, "atol")};
    const bool withReference = keywords.contains("reference") && keywords["reference"].cast<bool>();
    PythonRunObserver observer(keywords.contains("progress") ? py::object(keywords["progress"]) : py::none());
    std::optional<study::ReferenceTask> reference;
    if (withReference) reference.emplace(inputs.Params, inputs.Settings);

    CollectingSink sink;
    sink.Points().push_back({0, inputs.Settings.InitialZ, inputs.Settings.InitialV});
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
            const study::ReferenceEnd end = WithoutGil([&] { return reference->Get(); });
            result.ReferenceZ = end.Z;
            result.ReferenceV = end.V;
            result.TrueError = end.Z - run.End.Z;
        } catch (const study::ReferenceUnavailable& unavailable) {
            result.ReferenceUnavailable = study::ReferenceFailureReason(unavailable.Failure());
        }
    }
    return result;
}

std::string Repr(const AdaptiveRunResult& result) {
    return "AdaptiveResult(method=" + QuotedValue(result.Method) + ", steps=" + std::to_string(result.Steps) +
           ", rejected=" + std::to_string(result.Rejected) + ", evaluations=" + std::to_string(result.Evaluations) +
           ", end_z=" + py::repr(py::float_(result.EndZ)).cast<std::string>() +
           ", end_v=" + py::repr(py::float_(result.EndV)).cast<std::string>() + ")";
}

constexpr const char* kAdaptiveDoc = R"(

With method="dopri5" (the Dormand-Prince 5(4) pair with the standard
step-size controller) or method="taylor" (a Taylor series of the model of
variable order, for tight tolerances): one run with local error control in
place of the refinement. Each step's local error is kept within
rtol*|y| + atol (defaults 1e-6 each; rtol >= 0, atol > 0); tolerance and
max_steps are not used. Returns an AdaptiveResult: steps, rejected,
evaluations, end_z, end_v and the accepted steps as NumPy arrays t, z, v
(the start first). progress, when given, is called with (1048576, done),
done the share of the duration covered in those units. With
reference=True also reference_z, reference_v and true_error.)";

constexpr const char* kAdaptiveResultDoc = R"(The outcome of refine(method="dopri5") or refine(method="taylor").

method, rtol, atol: as asked. steps: accepted steps; rejected: steps tried
again with a smaller one (none for taylor); evaluations: of the
acceleration (for taylor its series terms). end_z, end_v: the state at the
end time. t, z, v: NumPy arrays of the start and every accepted step.
With reference=True: reference_z, reference_v, true_error
(reference_z - end_z), or reference_unavailable saying why.)";

}  // namespace

void AddAdaptiveMethods(py::module_& module) {
    py::class_<AdaptiveRunResult>(module, "AdaptiveResult", kAdaptiveResultDoc)
        .def_readonly("method", &AdaptiveRunResult::Method)
        .def_readonly("rtol", &AdaptiveRunResult::Rtol)
        .def_readonly("atol", &AdaptiveRunResult::Atol)
        .def_readonly("steps", &AdaptiveRunResult::Steps)
        .def_readonly("rejected", &AdaptiveRunResult::Rejected)
        .def_readonly("evaluations", &AdaptiveRunResult::Evaluations)
        .def_readonly("end_z", &AdaptiveRunResult::EndZ)
        .def_readonly("end_v", &AdaptiveRunResult::EndV)
        .def_readonly("t", &AdaptiveRunResult::T)
        .def_readonly("z", &AdaptiveRunResult::Z)
        .def_readonly("v", &AdaptiveRunResult::V)
        .def_readonly("reference_z", &AdaptiveRunResult::ReferenceZ)
        .def_readonly("reference_v", &AdaptiveRunResult::ReferenceV)
        .def_readonly("true_error", &AdaptiveRunResult::TrueError)
        .def_readonly("reference_unavailable", &AdaptiveRunResult::ReferenceUnavailable)
        .def("__repr__", &Repr);

    const py::object refinement = module.attr("refine");
    const std::string doc = py::str(refinement.attr("__doc__")).cast<std::string>() + kAdaptiveDoc;
    module.attr("refine") = py::cpp_function(
        [refinement](py::args args, py::kwargs keywords) -> py::object {
            if (keywords.contains("method")) {
                const py::object name = keywords["method"];
                if (py::isinstance<py::str>(name)) {
                    const std::string text = name.cast<std::string>();
                    if (const std::optional<AdaptiveMethod> method = AdaptiveMethodNamed(text)) {
                        if (!args.empty()) throw py::type_error("refine() takes keyword arguments only");
                        return py::cast(RefineAdaptive(*method, text, keywords));
                    }
                }
            }
            if (keywords.contains("rtol") || keywords.contains("atol")) {
                throw ArgumentError("rtol and atol go with method 'dopri5' or 'taylor'");
            }
            return refinement(*args, **keywords);
        },
        py::name("refine"), py::doc(doc.c_str()));
}

}  // namespace zevlon::python
