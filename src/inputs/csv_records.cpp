#include "inputs/csv_records.h"

#include "inputs/input_file_error.h"

namespace zevlon {

bool CsvRecords::ReadLine() {
    if (!lines_.Next(line_)) return false;
    if (lines_.LineNumber() == 1 && line_.starts_with("\xEF\xBB\xBF")) line_.erase(0, 3);
    return true;
}

bool CsvRecords::Next(std::vector<std::string>& fields) {
    do {
        if (!ReadLine()) return false;
    } while (line_.empty());
    recordLine_ = lines_.LineNumber();
    fields.clear();
    fields.emplace_back();
    const bool deciding = separator_ == kUndecided;
    const char separator = Separator();
    bool quoted = false;
    std::size_t recordBytes = 0;  // of the record's lines before the current one
    for (std::size_t i = 0;; ++i) {
        if (i == line_.size()) {
            if (!quoted) {
                if (deciding) DecideSeparator(fields);
                return true;
            }
            // A quoted field goes on over the line break, but a record is
            // held whole, so it has the bound of a line: a quote left open
            // early in a long sheet would otherwise gather all the rest.
            recordBytes += line_.size() + 1;
            if (!ReadLine()) throw InputValueError("a quoted field is not closed");
            if (recordBytes + line_.size() > kMaxInputLineBytes) {
                throw InputFileError(lines_.FileName(), recordLine_,
                                     "запись длиннее " + std::to_string(kMaxInputLineBytes) + " байт");
            }
            fields.back() += '\n';
            i = static_cast<std::size_t>(-1);
            continue;
        }
        const char c = line_[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line_.size() && line_[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == separator) {
            fields.emplace_back();
        } else if (deciding && c == ';') {
            semicolonFields_.push_back(fields.size());
            fields.emplace_back();
        } else if (c == '"') {
            quoted = true;
        } else {
            fields.back() += c;
        }
    }
}

// The first record was split at both ',' and ';'. Quotes open and close
// across a split as within a field, so joining a ';' split back gives the
// fields as a ','-only split would have.
void CsvRecords::DecideSeparator(std::vector<std::string>& fields) {
    const bool commas = fields.size() - 1 > semicolonFields_.size();
    separator_ = !semicolonFields_.empty() && !commas ? ';' : ',';
    if (separator_ == ',') {
        for (auto at = semicolonFields_.rbegin(); at != semicolonFields_.rend(); ++at) {
            fields[*at - 1].append(";").append(fields[*at]);
            fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(*at));
        }
    }
    semicolonFields_ = {};
}

char FieldSeparator(CsvStyle style) { return style == CsvStyle::ExcelRu ? ';' : ','; }
char DecimalSeparator(CsvStyle style) { return style == CsvStyle::ExcelRu ? ',' : '.'; }

void AppendCsvField(std::string& out, std::string_view field, CsvStyle style) {
    const char special[] = {FieldSeparator(style), '"', '\r', '\n'};
    const bool plain = field.find_first_of({special, sizeof special}) == std::string_view::npos &&
                       (field.empty() || (field.front() != ' ' && field.back() != ' '));
    if (plain) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvNumber(std::string& out, std::string_view text, CsvStyle style) {
    const std::size_t start = out.size();
    out += text;
    if (style == CsvStyle::Plain) return;
    const std::size_t point = out.find('.', start);
    if (point != std::string::npos) out[point] = DecimalSeparator(style);
}

}  // namespace zevlon
