// Runge's rule fooled: the pass it accepted is further from the reference
// than the tolerance. Two passes may end close together by chance (the
// error of their ends changing sign between them, or standing still while
// the step halves), and then the estimate, their difference, is small while
// the true error is not. What was accepted stays accepted; this only says so.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "simulation/pass_table.h"
#include "study/study_rows.h"

namespace zevlon::study {

struct FooledEstimate {
    std::int32_t StepCount = 0;
    double TrueError = 0;  // |reference z(T) - z(T)| of the accepted pass
    double Tolerance = 0;
};

// The accepted pass when its true error is above the tolerance; none when it
// is within, or there is no accepted pass or no true error for it. `study`
// has a row a pass, or none without a reference.
std::optional<FooledEstimate> FindFooledEstimate(std::span<const PassTableRow> passes, std::span<const StudyRow> study,
                                                 std::optional<std::int32_t> accepted, double tolerance);

// "warning: accepted N = 160 with true error 0.0005675715249591207 above the
// tolerance 1e-04", the numbers shortest (ShortestText), for the batch tool.
std::string FooledWarningLine(const FooledEstimate& fooled);
// "Принят проход N = 160, но истинная погрешность 5,7E-4 больше допуска
// 1E-4: оценка Рунге обманулась", two significant digits with `separator`.
std::string FooledWarningText(const FooledEstimate& fooled, std::string_view separator);

}  // namespace zevlon::study
