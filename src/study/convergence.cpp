/*
 * Turns the rows of a refinement's pass table into points for a log-log chart and into CSV text.
 * ConvergencePoints joins each usable row with its cost, true error and timing, and ConvergenceCsv
 * prints such points grouped by method. Values that are not known stay empty optionals throughout:
 * they become blank cells in the CSV, and Log10Magnitude passes them on as none.
 */
#include "study/convergence.h"

#include <cmath>

#include "numeric/number_text.h"
#include "study/study_rows.h"

namespace zevlon::study {
namespace {

// A missing value still gets its commas, so the later columns keep their places.
std::string Cell(const std::optional<double>& value) { return value ? ShortestText(*value) : std::string(); }

const char* MethodKey(IntegrationMethod method) { return method == IntegrationMethod::RungeKutta4 ? "rk4" : "euler"; }

}  // namespace

std::int64_t RateEvaluations(IntegrationMethod method, std::int32_t steps) {
    // Widened before multiplying: 4 evaluations for each of 1342177280 steps make 5368709120,
    // beyond 32 bits.
    return (method == IntegrationMethod::RungeKutta4 ? 4 : 1) * static_cast<std::int64_t>(steps);
}

std::vector<ConvergencePoint> ConvergencePoints(const MethodPasses& passes, std::optional<double> referenceZ) {
    std::vector<StudyRow> study;
    if (referenceZ) study = StudyRows(passes.Rows, *referenceZ);
    std::vector<ConvergencePoint> points;
    for (std::size_t i = 0; i < passes.Rows.size(); ++i) {
        const PassTableRow& row = passes.Rows[i];
        // The index still counts a skipped row, which keeps study and WallSeconds lined up with
        // Rows.
        if (row.Failure) continue;
        // An empty Accepted equals no step count, so it marks no point.
        ConvergencePoint point{.Pass = row.Pass,
                               .StepCount = row.StepCount,
                               .Step = row.Step,
                               .Evaluations = RateEvaluations(passes.Method, row.StepCount),
                               .TrueError = std::nullopt,
                               .Estimate = row.Error,
                               .WallSeconds = std::nullopt,
                               .Accepted = passes.Accepted == row.StepCount};
        // Without a reference study is empty, and the bound check leaves TrueError unset.
        if (i < study.size()) point.TrueError = study[i].TrueError;
        if (i < passes.WallSeconds.size()) point.WallSeconds = passes.WallSeconds[i];
        points.push_back(point);
    }
    return points;
}

std::optional<double> Log10Magnitude(std::optional<double> value) {
    // Zero has no logarithm, while a negative value counts by its size: -0.001 gives -3.
    if (!value || !std::isfinite(*value) || *value == 0) return std::nullopt;
    return std::log10(std::fabs(*value));
}

std::string ConvergenceCsv(std::span<const std::pair<IntegrationMethod, std::vector<ConvergencePoint>>> methods) {
    std::string text = "method,pass,steps,h,evaluations,true_error,estimate,wall_seconds\n";
    for (const auto& [method, points] : methods) {
        for (const ConvergencePoint& point : points) {
            text += std::string(MethodKey(method)) + ',' + std::to_string(point.Pass) + ',' +
                    std::to_string(point.StepCount) + ',' + ShortestText(point.Step) + ',' +
                    std::to_string(point.Evaluations) + ',' + Cell(point.TrueError) + ',' + Cell(point.Estimate) + ',' +
                    Cell(point.WallSeconds) + '\n';
        }
    }
    return text;
}

}  // namespace zevlon::study
