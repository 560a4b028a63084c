/*
 * Checks the accepted pass against the reference and words the result as a warning. The finder
 * gives a value only when the true error is strictly above the tolerance, and the two text
 * functions then format that value, one with the shortest numbers and one with two digits. The
 * pass rows and study rows are paired by index.
 */
#include "study/fooled_estimate.h"

#include <cmath>
#include <cstdio>

#include "numeric/number_text.h"

namespace zevlon::study {
namespace {

// "5,7E-4", "1E-4": two significant digits, the exponent as the window's.
std::string TwoDigits(double value, std::string_view separator) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1E", value);
    std::string mantissa(text), exponent;
    if (const std::size_t e = mantissa.find('E'); e != std::string::npos) {
        exponent = mantissa.substr(e + 1);
        mantissa.resize(e);
    }
    // Done while the point is still '.', before the separator replaces it: "1.0" becomes "1", and
    // "5.7" is kept.
    if (mantissa.size() > 2 && mantissa.ends_with(".0")) mantissa.resize(mantissa.size() - 2);
    if (const std::size_t point = mantissa.find('.'); point != std::string::npos) mantissa.replace(point, 1, separator);
    const bool negative = exponent.starts_with('-');
    // Skips the sign and the leading zeros: "-04" gives "4", and 0.00056757 ends as "5,7E-4" with
    // a comma. An exponent of "+00" has no digit left, so the mantissa stands alone.
    const std::size_t digits = exponent.find_first_not_of("+-0");
    if (digits == std::string::npos) return mantissa;
    return mantissa + "E" + (negative ? "-" : "") + exponent.substr(digits);
}

}  // namespace

std::optional<FooledEstimate> FindFooledEstimate(std::span<const PassTableRow> passes, std::span<const StudyRow> study,
                                                 std::optional<std::int32_t> accepted, double tolerance) {
    // Without a reference `study` is empty and the sizes differ, so this also guards the indexing
    // of `study` below.
    if (!accepted || study.size() != passes.size()) return std::nullopt;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        if (passes[i].StepCount != *accepted || passes[i].Failure) continue;
        if (!study[i].TrueError) return std::nullopt;
        const double error = std::fabs(*study[i].TrueError);
        // Written as a negation so that a NaN error or tolerance gives no warning; an error equal
        // to the tolerance gives none either.
        if (!(error > tolerance)) return std::nullopt;
        return FooledEstimate{.StepCount = *accepted, .TrueError = error, .Tolerance = tolerance};
    }
    return std::nullopt;
}

std::string FooledWarningLine(const FooledEstimate& fooled) {
    return "warning: accepted N = " + std::to_string(fooled.StepCount) + " with true error " +
           ShortestText(fooled.TrueError) + " above the tolerance " + ShortestText(fooled.Tolerance);
}

std::string FooledWarningText(const FooledEstimate& fooled, std::string_view separator) {
    return "Принят проход N = " + std::to_string(fooled.StepCount) + ", но истинная погрешность " +
           TwoDigits(fooled.TrueError, separator) + " больше допуска " + TwoDigits(fooled.Tolerance, separator) +
           ": оценка Рунге обманулась";
}

}  // namespace zevlon::study
