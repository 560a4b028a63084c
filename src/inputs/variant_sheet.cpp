#include "inputs/variant_sheet.h"

#include "inputs/input_file_error.h"
#include "numeric/quoted_value.h"

namespace zevlon {
namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A column's name as the keys are written: spreadsheets and their users
// capitalise headers ("Drag", "ID").
std::string LowerCase(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// A ";" sheet comes from a spreadsheet whose decimal separator is a comma,
// and may hold numbers typed or pasted with a point: a cell reads with the
// comma when it holds one, else with ".". Only the separator differs, so a
// cell reads to the same double as its twin with "." (and a cell with both
// fails, quoted as written).
char DecimalSeparatorOf(std::string_view cell, char fieldSeparator) {
    return fieldSeparator == ';' && cell.find(',') != std::string_view::npos ? ',' : '.';
}

}  // namespace

VariantSheet::VariantSheet(InputLines& lines, const RunInputs& base)
    : records_(lines), fileName_(lines.FileName()), base_(base) {
    try {
        if (!records_.Next(fields_)) throw InputValueError("the sheet has no header line");
    } catch (const InputValueError& error) {
        throw InputFileError(fileName_, records_.Line(), error.Message());
    }
    std::vector<bool> named(kInputKeys.size());
    for (std::size_t column = 0; column < fields_.size(); ++column) {
        const std::string name(Trimmed(fields_[column]));
        const std::string lowerName = LowerCase(name);
        const std::optional<InputKey> input = InputKeyNamed(lowerName);
        if (!input && lowerName != "id") {
            throw InputFileError(fileName_, records_.Line(), "unknown column " + QuotedValue(name));
        }
        if (input ? named[static_cast<std::size_t>(*input)] : idColumn_.has_value()) {
            throw InputFileError(fileName_, records_.Line(), "column '" + name + "' given twice");
        }
        if (input) {
            named[static_cast<std::size_t>(*input)] = true;
        } else {
            idColumn_ = column;
        }
        columns_.push_back(input);
    }
}

bool VariantSheet::Next(VariantRow& row) {
    row.Inputs.reset();
    row.ReadError.clear();
    row.Number = ++rows_;
    row.Id = std::to_string(row.Number);
    try {
        if (!records_.Next(fields_)) {
            --rows_;
            return false;
        }
        row.Line = records_.Line();
        ReadRow(row);
    } catch (const InputFileError&) {
        throw;
    } catch (const Error& error) {
        row.Line = records_.Line();
        row.Inputs.reset();
        row.ReadError = InputFileError(fileName_, row.Line, error.Message()).Message();
    }
    return true;
}

void VariantSheet::ReadRow(VariantRow& row) {
    if (idColumn_ && *idColumn_ < fields_.size()) row.Id = fields_[*idColumn_];
    if (fields_.size() != columns_.size()) {
        throw InputValueError("the row has " + std::to_string(fields_.size()) + " fields, the header " +
                              std::to_string(columns_.size()));
    }
    RunInputs inputs = base_;
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        if (!columns_[column]) continue;
        const InputKey key = *columns_[column];
        const std::string_view cell = fields_[column];
        // A number keeps its spaces: the window's rule reads them as a field's.
        if (key == InputKey::Method) {
            SetInput(inputs, key, Trimmed(cell));
        } else {
            SetInput(inputs, key, cell, DecimalSeparatorOf(cell, records_.Separator()));
        }
    }
    row.Inputs = inputs;
}

std::int64_t CountVariantRows(InputLines& lines) {
    CsvRecords records(lines);
    std::vector<std::string> fields;
    std::int64_t count = -1;  // the header
    try {
        while (records.Next(fields)) ++count;
    } catch (const InputValueError&) {
        ++count;  // the open quote's record is a row that does not read
    }
    return count < 0 ? 0 : count;
}

}  // namespace zevlon
