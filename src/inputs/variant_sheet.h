// A variant sheet: a CSV whose header names any of the input keys and an
// optional "id", in any case, one run a row. A sheet whose header is
// ";"-separated (csv_records.h), as a spreadsheet writes one where the
// decimal separator is a comma, takes a decimal comma or a point in its
// numbers; a ","-separated one the point alone. A column the sheet leaves
// out takes the value of the inputs the sheet is read onto (the defaults, or
// the batch tool's other options). Rows are read one at a time, so a sheet
// of any length takes the memory of one row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "inputs/csv_records.h"
#include "inputs/input_lines.h"
#include "inputs/run_inputs.h"

namespace zevlon {

struct VariantRow {
    std::int64_t Number = 0;          // 1 for the first row under the header
    std::int64_t Line = 0;            // the line of the file it starts on
    std::string Id;                   // the id column, or the row's number without one
    std::optional<RunInputs> Inputs;  // none when the row does not read
    std::string ReadError;            // then "<file>:<line>: <the window's message for the value>"
};

class VariantSheet {
public:
    // Reads the header from `lines`, which name the sheet. Throws
    // InputFileError for an empty sheet, a column that is not a key or "id",
    // a column named twice, or lines that do not read.
    VariantSheet(InputLines& lines, const RunInputs& base);

    // The next row, false after the last. A row that does not read (a value,
    // a count of fields other than the header's) comes back with its error,
    // and the rows after it are read as usual. A file that does not read (a
    // failed read, a line too long) throws InputFileError: the rows after it
    // are unknown.
    bool Next(VariantRow& row);

    const std::string& FileName() const { return fileName_; }

private:
    void ReadRow(VariantRow& row);

    CsvRecords records_;
    std::string fileName_;
    RunInputs base_;
    std::optional<std::size_t> idColumn_;
    std::vector<std::optional<InputKey>> columns_;  // none for the id
    std::vector<std::string> fields_;
    std::int64_t rows_ = 0;
};

// The number of rows under the header (for progress), read through once.
// Throws InputFileError where the lines do not read.
std::int64_t CountVariantRows(InputLines& lines);

}  // namespace zevlon
