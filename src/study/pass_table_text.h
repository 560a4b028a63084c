// The pass table as tab-separated text, as the window copies it and the
// batch tool prints it: the header line, one line a pass (numbers with "."
// and shortest, empty where a row has no value), the line of how the run
// ended, and the reference line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/pass_table.h"
#include "study/study_rows.h"

namespace zevlon::study {

// Every column, the study's three after "Экстраполяция", before "Итог".
std::vector<std::string> PassTableColumnNames();
inline constexpr int kPassTableColumns = 12;
inline constexpr int kFirstStudyColumn = 8;

// The study's three cells of a row, shortest, with `separator`.
std::vector<std::string> StudyCells(const StudyRow& row, std::string_view separator);

// "Эталон z(T) = 0,866007804021754" (with `separator`), or the reason there is none.
std::string ReferenceCaption(double referenceZ, std::string_view separator);

struct CopiedPassTable {
    std::span<const PassTableRow> Passes = {};
    std::span<const StudyRow> Study = {};  // one a pass, or none while there is no reference
    std::optional<std::int32_t> Accepted = {};
    std::string EndMessage = {};     // how a run without an accepted pass ended
    std::string ReferenceLine = {};  // "Эталон z(T)\t0.866007804021754" or "эталон недоступен: …"
};

std::string ReferenceLine(double referenceZ);
// The cells joined by tabs, and a newline.
void AppendLine(std::string& text, const std::vector<std::string>& cells);
std::string TabSeparatedPassTable(const CopiedPassTable& table);

}  // namespace zevlon::study
