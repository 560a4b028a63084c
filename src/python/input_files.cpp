#include "python/input_files.h"

#include "inputs/input_file_error.h"
#include "inputs/input_lines.h"
#include "inputs/run_inputs.h"
#include "inputs/scenario.h"
#include "inputs/variant_sheet.h"
#include "python/inputs.h"

namespace py = pybind11;

namespace zevlon::python {
namespace {

// The file's key names with "_" for "-", as Python's keywords must be.
std::string KeywordOf(InputKey key) {
    std::string name(InputKeyName(key));
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

// The numbers as the doubles the files' text read to: handed back as floats,
// they are the same bits.
py::dict KeywordsOf(const RunInputs& inputs) {
    py::dict keywords;
    for (const InputKey key : kInputKeys) {
        if (const double* number = NumberInput(inputs, key)) {
            keywords[py::str(KeywordOf(key))] = *number;
        } else {
            keywords[py::str(KeywordOf(key))] = std::string(MethodName(inputs.Settings.Method));
        }
    }
    return keywords;
}

// The system takes a path up to its first NUL byte and would read another
// file; open() refuses such a path with this message.
void CheckPath(const std::string& path) {
    if (path.find('\0') != std::string::npos) throw ArgumentError("embedded null byte");
}

}  // namespace

py::dict ReadScenarioKeywords(const std::string& path) {
    CheckPath(path);
    return KeywordsOf(ReadScenarioFile(path, DefaultInputs()));
}

py::list ReadSheetKeywords(const std::string& path) {
    CheckPath(path);
    InputLines lines = InputLines::File(path);
    VariantSheet sheet(lines, DefaultInputs());
    py::list rows;
    VariantRow row;
    while (sheet.Next(row)) {
        // The message already names the file and the line.
        if (!row.Inputs) throw InputValueError(row.ReadError);
        rows.append(py::make_tuple(row.Id, KeywordsOf(*row.Inputs)));
    }
    return rows;
}

}  // namespace zevlon::python
