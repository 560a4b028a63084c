// Records of a CSV file, read one at a time: fields separated by ",", a
// field in double quotes may hold commas, line breaks and doubled quotes.
// Lines may end in "\n" or "\r\n". Nothing is kept beyond the current record.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace zevlon {

class CsvRecords {
public:
    explicit CsvRecords(std::istream& in) : in_(in) {}

    // The next record that is not an empty line; false at the end. Throws
    // InputValueError for a quote left open at the end of the file, with
    // Line() at the record's first line.
    bool Next(std::vector<std::string>& fields);
    // The line the last record began on (1 for the file's first line).
    std::int64_t Line() const { return recordLine_; }

private:
    bool ReadLine();

    std::istream& in_;
    std::string line_;
    std::int64_t linesRead_ = 0;
    std::int64_t recordLine_ = 0;
};

// The field as a CSV cell: in double quotes (the quotes in it doubled) when it
// holds a comma, a quote or a line break, or starts or ends with a space.
void AppendCsvField(std::string& out, std::string_view field);

}  // namespace zevlon
