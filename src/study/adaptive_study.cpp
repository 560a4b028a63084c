/*
 * Builds the table of one adaptive run beside reruns at looser tolerances. AdaptiveStudyRows
 * derives each looser pair with ShiftedDecades, reruns the method and ends with the run it was
 * given; TabSeparatedAdaptiveTable then turns the rows into text.
 */
#include "study/adaptive_study.h"

#include <charconv>
#include <string>

#include "numeric/number_text.h"

namespace zevlon::study {
namespace {

constexpr int kLooserDecades = 4;

// An absent value still fills its column, with an empty text.
std::string Cell(const std::optional<double>& value) { return value ? ShortestText(*value) : ""; }

// x times 10^decades with x's own decimal digits (1e-06 becomes 1e-04, not
// the product's 9.999999999999999e-05): its shortest digits with the
// exponent moved, read back.
double ShiftedDecades(double x, int decades) {
    // For 1e-06 and 4 decades: the text splits at 'e', -6 + 4 gives -2, and "1e-2" reads back as
    // 0.01. Zero stays zero. x must be finite, since an infinity's text has no exponent to move.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific);
    std::string digits(text, written.ptr);
    const std::size_t e = digits.find('e');
    const int exponent = std::stoi(digits.substr(e + 1)) + decades;
    digits = digits.substr(0, e) + "e" + std::to_string(exponent);
    double shifted = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), shifted);
    return shifted;
}

}  // namespace

std::vector<AdaptiveStudyRow> AdaptiveStudyRows(const ModelParams& params, const RunSettings& settings,
                                                AdaptiveMethod method, ErrorTolerances tolerances,
                                                const AdaptiveResult& run, std::optional<double> referenceZ) {
    std::vector<AdaptiveStudyRow> rows;
    const auto trueError = [&](const AdaptiveResult& result) -> std::optional<double> {
        if (!referenceZ) return std::nullopt;
        return *referenceZ - result.End.Z;
    };
    // Loosest first: an rtol of 1e-8 gives rows at 1e-4, 1e-5, 1e-6 and 1e-7. A rerun that throws
    // ends the study without rows.
    for (int decades = kLooserDecades; decades > 0; --decades) {
        const ErrorTolerances looser{ShiftedDecades(tolerances.Relative, decades),
                                     ShiftedDecades(tolerances.Absolute, decades)};
        const AdaptiveResult result = RunAdaptive(params, settings, method, looser);
        rows.push_back({looser, result, trueError(result)});
    }
    // `run` must come from these same params, settings, method and tolerances, or the last row
    // would not belong with the others.
    rows.push_back({tolerances, run, trueError(run)});
    return rows;
}

std::string TabSeparatedAdaptiveTable(const std::vector<AdaptiveStudyRow>& rows) {
    std::string text = "rtol\tatol\tШагов\tОтброшено\tВычислений\tz(T)\tv(T)\tИстинная погрешность\n";
    for (const AdaptiveStudyRow& row : rows) {
        // The order of the cells must follow the header's.
        text += ShortestText(row.Tolerances.Relative) + '\t' + ShortestText(row.Tolerances.Absolute) + '\t' +
                std::to_string(row.Result.Steps) + '\t' + std::to_string(row.Result.Rejected) + '\t' +
                std::to_string(row.Result.Evaluations) + '\t' + ShortestText(row.Result.End.Z) + '\t' +
                ShortestText(row.Result.End.V) + '\t' + Cell(row.TrueError) + '\n';
    }
    return text;
}

}  // namespace zevlon::study
