// What the report of a run says, as plain text and a table, before anyone
// paints it: the program and its version, the date, the inputs and the
// method, the accepted step and N, the reference line, the pass table with
// the study's columns and the run's warnings. The window paints it into a
// PDF (ui/files/report_pdf.*); the words are decided here, without Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "simulation/model.h"
#include "simulation/pass_table.h"

namespace zevlon::study {

struct ReportFacts {
    std::string Version;  // "0.3.0"
    std::string Date;     // as the report shows it: "03.01.2027 14:05"
    ModelParams Params;
    RunSettings Settings;
    std::span<const PassTableRow> Passes;
    std::optional<std::int32_t> Accepted;  // N of the accepted pass
    std::optional<double> ReferenceZ;
    std::string ReferenceMissing;  // why there is no reference: "эталон недоступен: …", or still computed
    std::string EndMessage;        // how a run without an accepted pass ended
    std::string Separator = ",";  // the window's decimal separator
};

struct ReportTable {
    std::vector<std::string> Header;
    std::vector<std::vector<std::string>> Rows;  // one a pass, a cell a column
    std::optional<std::size_t> AcceptedRow;
};

struct ReportContent {
    std::string Title;                                        // "Отчёт о расчёте"
    std::vector<std::string> Heading;                         // the program, the date
    std::vector<std::pair<std::string, std::string>> Inputs;  // caption, value as the field reads
    std::vector<std::string> Result;                          // the accepted step and N, the reference
    ReportTable Passes;
    std::vector<std::string> Warnings;
};

// The pass table's cells are rounded to what a reader compares (orders,
// ratios and effectivities to 4 significant digits, errors to 3), z(T) and
// the extrapolation in full, as they are compared digit by digit; the step
// by the field's rule.
ReportContent AssembleReport(const ReportFacts& facts);

}  // namespace zevlon::study
