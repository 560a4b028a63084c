/*
 * Builds the pass table as lines of tab-separated cells in the order of the column names. A row is
 * put together from the simulation's 8 cells, the study's 3 and the verdict, 12 in all, and empty
 * cells hold the places of missing values. The copied table always uses "." in its numbers, while
 * the study cells and the reference caption can also be made with another separator.
 */
#include "study/pass_table_text.h"

#include "numeric/number_text.h"

namespace zevlon::study {
namespace {

const char kAcceptedWord[] = "принят";

std::string Shortest(double value, std::string_view separator) {
    std::string text = ShortestText(value);
    // ShortestText already writes ".", so only another separator needs the copy below.
    if (separator == ".") return text;
    std::string replaced;
    for (char c : text) {
        if (c == '.')
            replaced += separator;
        else
            replaced += c;
    }
    return replaced;
}

std::string Optional(const std::optional<double>& value, std::string_view separator) {
    return value ? Shortest(*value, separator) : std::string();
}

// The cells of the simulation's columns, as a file has them.
std::vector<std::string> PassCells(const PassTableRow& row) {
    std::vector<std::string> cells = {std::to_string(row.Pass), std::to_string(row.StepCount), ShortestText(row.Step)};
    if (row.Failure) {
        // The opening pass's fault stands where its end and estimate would.
        cells.push_back(MessageWithPeriod(*row.Failure));
        // The 3 leading cells and the message make 4; padding to 8 keeps the study's cells and the
        // verdict under their headers.
        cells.resize(kFirstStudyColumn);
        return cells;
    }
    // These five follow pass, N and step, which brings the row to kFirstStudyColumn = 8 cells. The
    // end is wrapped in an optional only so that one loop can format them all.
    for (const std::optional<double>& value :
         {std::optional<double>(row.EndZ), row.Error, row.ErrorToTolerance, row.ObservedOrder, row.Extrapolated})
        cells.push_back(Optional(value, "."));
    return cells;
}

}  // namespace

void AppendLine(std::string& text, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) text += '\t';
        text += cells[i];
    }
    text += '\n';
}

std::vector<std::string> PassTableColumnNames() {
    return {"Проход",
            "N",
            "Шаг",
            "z(T)",
            "Оценка погрешности",
            "|оценка| / точность",
            "Порядок",
            "Экстраполяция",
            "Истинная погрешность",
            "Оценка / погрешность",
            "Истинный порядок",
            "Итог"};
}

// Gives three cells whatever is empty in the row; the table and the padding for a missing study
// row count on that number.
std::vector<std::string> StudyCells(const StudyRow& row, std::string_view separator) {
    return {Optional(row.TrueError, separator), Optional(row.Effectivity, separator),
            Optional(row.TrueOrder, separator)};
}

std::string ReferenceCaption(double referenceZ, std::string_view separator) {
    return "Эталон z(T) = " + Shortest(referenceZ, separator);
}

std::string ReferenceLine(double referenceZ) { return "Эталон z(T)\t" + ShortestText(referenceZ); }

std::string TabSeparatedPassTable(const CopiedPassTable& table) {
    std::string text;
    AppendLine(text, PassTableColumnNames());
    for (std::size_t i = 0; i < table.Passes.size(); ++i) {
        const PassTableRow& row = table.Passes[i];
        std::vector<std::string> cells = PassCells(row);
        // With no reference the study span is empty, and three empty cells take its place.
        const std::vector<std::string> study =
            i < table.Study.size() ? StudyCells(table.Study[i], ".") : std::vector<std::string>(3);
        cells.insert(cells.end(), study.begin(), study.end());
        // The accepted pass is known by its step count, not by its index. An empty `Accepted`
        // equals no count, so no row is marked then.
        cells.push_back(table.Accepted == row.StepCount ? kAcceptedWord : "");
        AppendLine(text, cells);
    }
    if (!table.EndMessage.empty()) text += table.EndMessage + '\n';
    if (!table.ReferenceLine.empty()) text += table.ReferenceLine + '\n';
    return text;
}

}  // namespace zevlon::study
