#include "python/result.h"

#include "numeric/number_text.h"
#include "python/gil.h"
#include "simulation/pass_table.h"
#include "study/study_rows.h"

namespace py = pybind11;

namespace zevlon::python {
namespace {

py::object FloatOrNone(const std::optional<double>& value) {
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

// (N, end_z, estimate) for every pass, as zevlon-run --passes prints them; a
// faulted opening pass has no end.
py::tuple PassTuples(const std::vector<PassReport>& reports) {
    py::tuple passes(reports.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const PassReport& report = reports[i];
        const std::optional<double> end = report.Failure ? std::nullopt : std::optional(report.End.Z);
        passes[i] = py::make_tuple(report.StepCount, FloatOrNone(end), FloatOrNone(report.Error));
    }
    return passes;
}

std::optional<std::string> OpeningFaultOf(const std::vector<PassReport>& reports) {
    if (reports.empty()) return std::nullopt;
    return reports.front().Failure;
}

}  // namespace

Result ResultOf(const RunOutcome& outcome, const std::vector<PassReport>& passes) {
    Result result;
    result.Steps = outcome.Steps;
    result.Step = outcome.Step;
    result.StepText = FloatToText(outcome.Step, '.');
    result.EndZ = outcome.End.Z;
    result.EndV = outcome.End.V;
    result.Passes = PassTuples(passes);
    result.OpeningFault = OpeningFaultOf(passes);
    return result;
}

void AddReference(Result& result, study::ReferenceTask& reference, const RunSettings& settings,
                  const std::vector<PassReport>& passes) {
    std::optional<study::ReferenceEnd> end;
    try {
        end = WithoutGil([&] { return reference.Get(); });
    } catch (const study::ReferenceUnavailable& unavailable) {
        result.ReferenceUnavailable = study::ReferenceFailureReason(unavailable.Failure());
        return;
    }
    result.ReferenceZ = end->Z;
    result.ReferenceV = end->V;
    PassTable table(settings);
    for (const PassReport& report : passes) table.Add(report);
    const std::vector<study::StudyRow> rows = study::StudyRows(table.Rows(), end->Z);
    py::tuple errors(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) errors[i] = FloatOrNone(rows[i].TrueError);
    result.TrueErrors = std::move(errors);
}

std::string ResultRepr(const Result& result) {
    return "Result(steps=" + std::to_string(result.Steps) + ", step=" + ShortestText(result.Step) +
           ", end_z=" + ShortestText(result.EndZ) + ", end_v=" + ShortestText(result.EndV) + ")";
}

}  // namespace zevlon::python
