// Records of a CSV file, read one at a time: fields separated by "," or, as
// spreadsheets write CSV where the decimal separator is a comma, by ";"; a
// field in double quotes may hold separators, line breaks and doubled quotes.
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
    // The first record decides the file's separator: ';' when it holds a ';'
    // and no ',' outside quotes, else ','. Until it is read, ','.
    char Separator() const { return separator_ == kUndecided ? ',' : separator_; }

private:
    static constexpr char kUndecided = '\0';

    bool ReadLine();
    // The fields of the record that begins in line_; the first record is
    // split at ',' and ';' both until DecideSeparator has chosen.
    template <bool kDeciding>
    bool SplitRecord(std::vector<std::string>& fields);
    void DecideSeparator(std::vector<std::string>& fields);

    InputLines& lines_;
    std::string line_;
    std::int64_t recordLine_ = 0;
    char separator_ = kUndecided;
    std::vector<std::size_t> semicolonFields_;  // of the first record: the fields that follow a ';'
};

// How a CSV is written: Plain with "," between the fields and "." in the
// numbers; ExcelRu with ";" and ",", as a spreadsheet under a locale whose
// decimal separator is a comma (Russian) reads and writes CSV, so that it
// takes the numbers for numbers.
enum class CsvStyle { Plain, ExcelRu };
char FieldSeparator(CsvStyle style);
char DecimalSeparator(CsvStyle style);

// The field as a CSV cell: in double quotes (the quotes in it doubled) when it
// holds the style's field separator, a quote or a line break, or starts or
// ends with a space.
void AppendCsvField(std::string& out, std::string_view field, CsvStyle style = CsvStyle::Plain);

// Appends a number's text written with ".", the style's decimal separator in
// the point's place.
void AppendCsvNumber(std::string& out, std::string_view text, CsvStyle style);

}  // namespace zevlon
