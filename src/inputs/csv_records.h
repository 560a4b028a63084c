// Records of a CSV file, read one at a time: fields separated by ",", a
// field in double quotes may hold commas, line breaks and doubled quotes.
// Lines may end in "\n" or "\r\n". Nothing is kept beyond the current record,
// which has the bound of a line (kMaxInputLineBytes) however many it spans.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/input_lines.h"

namespace zevlon {

class CsvRecords {
public:
    explicit CsvRecords(InputLines& lines) : lines_(lines) {}

    // The next record that is not an empty line; false at the end. Throws
    // InputValueError for a quote left open at the end of the file, with
    // Line() at the record's first line, and InputFileError where the lines
    // do not read (input_lines.h).
    bool Next(std::vector<std::string>& fields);
    // The line the last record began on (1 for the file's first line).
    std::int64_t Line() const { return recordLine_; }

private:
    bool ReadLine();

    InputLines& lines_;
    std::string line_;
    std::int64_t recordLine_ = 0;
};

// The field as a CSV cell: in double quotes (the quotes in it doubled) when it
// holds a comma, a quote or a line break, or starts or ends with a space.
void AppendCsvField(std::string& out, std::string_view field);

}  // namespace zevlon
