/*
 * Gathers the facts of a finished run into the text parts of a report: heading, inputs, result,
 * pass table and warnings. The accepted row is found first, since both the result line and the
 * table's mark depend on it. The study rows are computed next from the reference, and the table
 * and the warning about a fooled estimate both read them. Without a reference the study stays
 * empty, which leaves its columns blank and gives no warning.
 */
#include "study/report_content.h"

#include <cmath>
#include <cstdio>

#include "numeric/number_text.h"
#include "study/fooled_estimate.h"
#include "study/pass_table_text.h"
#include "study/study_rows.h"

namespace zevlon::study {
namespace {

// Replaces the first point only, which is enough for text that holds a single number.
std::string WithSeparator(std::string text, std::string_view separator) {
    if (const std::size_t point = text.find('.'); point != std::string::npos) text.replace(point, 1, separator);
    return text;
}

// "%.*g" with the window's separator and exponent: "-0,0746", "3,16E-7".
std::string Rounded(const std::optional<double>& value, int digits, std::string_view separator) {
    if (!value) return {};
    char text[40];
    // %g chooses the exponent form by the number of digits: with 3 digits 123 stays "123", but
    // 1234 is printed as "1.23e+03".
    std::snprintf(text, sizeof text, "%.*g", digits, *value);
    std::string rounded = WithSeparator(text, separator);
    const std::size_t e = rounded.find('e');
    if (e == std::string::npos) return rounded;
    std::string exponent = rounded.substr(e + 1);
    const bool negative = exponent.starts_with('-');
    // Skips the sign and the padding zeros of the exponent, so "3.16e-07" becomes "3,16E-7" and
    // "1.23e+03" becomes "1,23E3".
    const std::size_t first = exponent.find_first_not_of("+-0");
    return rounded.substr(0, e) + "E" + (negative ? "-" : "") +
           (first == std::string::npos ? "0" : exponent.substr(first));
}

std::string Full(const std::optional<double>& value, std::string_view separator) {
    return value ? WithSeparator(ShortestText(*value), separator) : std::string();
}

std::string MethodName(IntegrationMethod method) {
    // Any method other than RungeKutta4 is named as Euler's, so a new method needs a case of its
    // own here.
    return method == IntegrationMethod::RungeKutta4 ? "Рунге–Кутта 4-го порядка" : "Эйлера";
}

// The cells must follow the order of PassTableColumnNames: 3 for the pass, 5 for its end and
// estimate, 3 for the study and the verdict, 12 in all. The positions z(T) and the extrapolation
// keep all their digits; errors are cut to 3 digits, ratios and orders to 4.
std::vector<std::string> PassRow(const PassTableRow& row, const StudyRow& study, bool accepted,
                                 std::string_view separator) {
    std::vector<std::string> cells = {std::to_string(row.Pass), std::to_string(row.StepCount),
                                      FloatToText(row.Step, separator)};
    if (row.Failure) {
        cells.push_back(MessageWithPeriod(*row.Failure));
        // The message takes the place of z(T), and the other 8 cells are left empty so that the
        // row is as wide as the header.
        cells.resize(PassTableColumnNames().size());
        return cells;
    }
    cells.push_back(Full(row.EndZ, separator));
    cells.push_back(Rounded(row.Error, 3, separator));
    cells.push_back(Rounded(row.ErrorToTolerance, 4, separator));
    cells.push_back(Rounded(row.ObservedOrder, 4, separator));
    cells.push_back(Full(row.Extrapolated, separator));
    cells.push_back(Rounded(study.TrueError, 3, separator));
    cells.push_back(Rounded(study.Effectivity, 4, separator));
    cells.push_back(Rounded(study.TrueOrder, 4, separator));
    cells.push_back(accepted ? "принят" : "");
    return cells;
}

}  // namespace

ReportContent AssembleReport(const ReportFacts& facts) {
    const std::string& separator = facts.Separator;
    const auto number = [&](double value) { return FloatToText(value, separator); };
    ReportContent report;
    report.Title = "Отчёт о расчёте";
    report.Heading = {"Программа: zevlon " + facts.Version, "Дата: " + facts.Date};
    report.Inputs = {
        {"Сопротивление k", number(facts.Params.Drag)},
        {"Относительная плотность ρ", number(facts.Params.RelDensity)},
        {"Начальное положение z(0), м", number(facts.Settings.InitialZ)},
        {"Начальная скорость v(0), м/с", number(facts.Settings.InitialV)},
        {"Точность ε, м", number(facts.Settings.Tolerance)},
        {"Время моделирования T, с", number(facts.Settings.Duration)},
        {"Масштаб высоты h, м", number(facts.Params.ScaleHeight)},
        {"Метод", MethodName(facts.Settings.Method)},
    };

    // An index rather than a flag, because the table needs the position and the result line needs
    // the row. A failed pass is never taken, even if its step count is the accepted one.
    std::optional<std::size_t> acceptedRow;
    for (std::size_t i = 0; i < facts.Passes.size(); ++i)
        if (facts.Accepted && facts.Passes[i].StepCount == *facts.Accepted && !facts.Passes[i].Failure) acceptedRow = i;
    if (acceptedRow) {
        const PassTableRow& accepted = facts.Passes[*acceptedRow];
        report.Result.push_back("Принятый шаг " + FloatToText(accepted.Step, separator) +
                                " с, N = " + std::to_string(accepted.StepCount) +
                                ", z(T) = " + Full(accepted.EndZ, separator) + " м");
    } else if (!facts.EndMessage.empty()) {
        // Written only when there is something to say: with neither an accepted row nor an end
        // message the result holds just the reference line.
        report.Result.push_back("Принятого прохода нет: " + facts.EndMessage);
    }
    // One line is added in either case, the reference value or the text that says why it is
    // missing.
    report.Result.push_back(facts.ReferenceZ ? ReferenceCaption(*facts.ReferenceZ, separator) + " м"
                                             : facts.ReferenceMissing);

    const std::vector<StudyRow> study =
        facts.ReferenceZ ? StudyRows(facts.Passes, *facts.ReferenceZ) : std::vector<StudyRow>{};
    report.Passes.Header = PassTableColumnNames();
    report.Passes.AcceptedRow = acceptedRow;
    // A pass without a study row gets a default one. The comparison of acceptedRow with i is false
    // for each row when no pass was accepted.
    for (std::size_t i = 0; i < facts.Passes.size(); ++i)
        report.Passes.Rows.push_back(
            PassRow(facts.Passes[i], i < study.size() ? study[i] : StudyRow{}, acceptedRow == i, separator));

    // An empty study beside a filled pass list fails the finder's size check, so no separate test
    // for the reference is needed here.
    if (const auto fooled = FindFooledEstimate(facts.Passes, study, facts.Accepted, facts.Settings.Tolerance))
        report.Warnings.push_back(FooledWarningText(*fooled, separator));
    return report;
}

}  // namespace zevlon::study
