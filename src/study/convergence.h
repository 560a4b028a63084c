// The passes of a refinement as a convergence study plots them: each pass's
// step, its cost in rate evaluations, its true error and Runge's estimate, on
// log-log axes; and the same as a CSV file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "simulation/model.h"
#include "simulation/pass_table.h"

namespace zevlon::study {

// Evaluations of the acceleration a pass of `steps` steps makes: one a step
// for Euler, four for Runge-Kutta.
std::int64_t RateEvaluations(IntegrationMethod method, std::int32_t steps);

struct ConvergencePoint {
    int Pass = 0;
    std::int32_t StepCount = 0;
    double Step = 0;
    std::int64_t Evaluations = 0;
    std::optional<double> TrueError;    // reference z(T) - z(T); none without a reference
    std::optional<double> Estimate;     // Runge's
    std::optional<double> WallSeconds;  // where the pass was timed on its own
    bool Accepted = false;
};

struct MethodPasses {
    IntegrationMethod Method = IntegrationMethod::Euler;
    std::vector<PassTableRow> Rows;
    std::vector<std::optional<double>> WallSeconds;  // one a row, or none at all
    std::optional<std::int32_t> Accepted;
};

// A faulted pass has no point.
std::vector<ConvergencePoint> ConvergencePoints(const MethodPasses& passes, std::optional<double> referenceZ);

// log10 of |value| where it is finite and not 0: what a log-log chart can place.
std::optional<double> Log10Magnitude(std::optional<double> value);

// "method,pass,steps,h,evaluations,true_error,estimate,wall_seconds", one
// line a point, numbers shortest with ".", empty where a point has no value.
std::string ConvergenceCsv(std::span<const std::pair<IntegrationMethod, std::vector<ConvergencePoint>>> methods);

}  // namespace zevlon::study
