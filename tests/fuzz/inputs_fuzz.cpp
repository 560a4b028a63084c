// Any bytes as a scenario file and as a variant sheet: each reads or fails
// with a place in the file and the window's message, nothing else; what a
// scenario reads is written back to the same doubles; a sheet's rows are
// numbered in order, each with its inputs or its error.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "inputs/input_file_error.h"
#include "inputs/scenario.h"
#include "inputs/variant_sheet.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

void CheckScenario(const std::string& text) {
    zevlon::RunInputs read;
    try {
        read = zevlon::ReadScenario(text, "f.zevlon", zevlon::DefaultInputs());
    } catch (const zevlon::InputFileError& error) {
        Check(error.Line() >= 1, "a failure names its line");
        Check(std::string(error.what()).starts_with("f.zevlon:" + std::to_string(error.Line()) + ": "),
              "the message starts with the place");
        return;
    }
    const zevlon::RunInputs again = zevlon::ReadScenario(zevlon::FormatScenario(read), "g.zevlon", {});
    for (const zevlon::InputKey key : zevlon::kInputKeys) {
        if (const double* value = zevlon::NumberInput(read, key)) {
            Check(
                std::bit_cast<std::uint64_t>(*value) == std::bit_cast<std::uint64_t>(*zevlon::NumberInput(again, key)),
                "a written value reads back to the same double");
        }
    }
    Check(read.Settings.Method == again.Settings.Method, "the method reads back");
}

void CheckSheet(const std::string& text) {
    zevlon::InputLines lines(text, "s.csv");
    try {
        zevlon::VariantSheet sheet(lines, zevlon::DefaultInputs());
        zevlon::VariantRow row;
        std::int64_t number = 0, line = 0;
        while (sheet.Next(row)) {
            Check(row.Number == ++number, "rows are numbered one by one");
            Check(row.Line > line, "each row starts on a later line");
            line = row.Line;
            Check(row.Inputs.has_value() == row.ReadError.empty(), "a row has its inputs or its error");
            Check(row.Inputs || row.ReadError.starts_with("s.csv:" + std::to_string(row.Line) + ": "),
                  "a row's error names its line");
        }
    } catch (const zevlon::InputFileError& error) {
        Check(std::string(error.what()).starts_with("s.csv"), "a header's failure names the sheet");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckScenario(text);
    CheckSheet(text);
    return 0;
}
