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
    // The rows' loop is kept free of the first record's work: it runs for
    // every byte of a sheet.
    if (separator_ == kUndecided) return SplitRecord<true>(fields);
    return SplitRecord<false>(fields);
}

template <bool kDeciding>
bool CsvRecords::SplitRecord(std::vector<std::string>& fields) {
    const char separator = Separator();
    // Bytes that stay in the field go in a run at a time: a byte at a time,
    // the appends were most of a sheet's splitting. Returns the run's last index.
    const auto appendRun = [&](std::size_t i, auto staysInField) {
        std::size_t end = i + 1;
        while (end < line_.size() && staysInField(line_[end])) ++end;
        fields.back().append(line_, i, end - i);
        return end - 1;
    };
    const auto inQuotes = [](char c) { return c != '"'; };
    const auto outsideQuotes = [separator](char c) { return c != separator && c != '"' && !(kDeciding && c == ';'); };
    bool quoted = false;
    std::size_t recordBytes = 0;  // of the record's lines before the current one
    for (std::size_t i = 0;; ++i) {
        if (i == line_.size()) {
            if (!quoted) {
                if constexpr (kDeciding) DecideSeparator(fields);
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
                i = appendRun(i, inQuotes);
            } else if (i + 1 < line_.size() && line_[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == separator) {
            fields.emplace_back();
        } else if (kDeciding && c == ';') {
            semicolonFields_.push_back(fields.size());
            fields.emplace_back();
        } else if (c == '"') {
            quoted = true;
        } else {
            i = appendRun(i, outsideQuotes);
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
