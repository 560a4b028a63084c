// The command line of the batch tool.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "inputs/csv_records.h"
#include "simulation/model.h"
#include "simulation/run.h"

namespace zevlon::cli {

struct Options {
    ModelParams Params;
    RunSettings Settings;
    std::optional<std::int32_t> FixedSteps;     // --steps: one pass instead of refining
    std::int32_t MaxStepCount = kMaxStepCount;  // --max-steps: the last pass refinement tries
    std::optional<std::string> PointsPath;      // --points: "-" is standard output
    bool Energy = false;                        // --energy: the points get the column E
    bool ReportPasses = false;                  // --passes
    bool Reference = false;                     // --reference: the reference solution's end
    bool Study = false;                         // --study: the pass table with the true errors
    std::optional<std::string> VariantsPath;    // --variants: a sheet of runs; "-" is standard input
    std::optional<std::string> OutputPath;      // --output: where a sheet's results go
    CsvStyle ResultStyle = CsvStyle::Plain;     // --csv-style: how a sheet's results are written
    bool Help = false;
    bool Version = false;  // --version
};

// A command line that cannot be understood; the tool prints the usage text.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Numbers are read by the window's rule with "." as the separator, so a bad
// number fails with the window's message (NumberTextError, OverflowError). --help
// anywhere (not as another option's value) wins over every other argument.
// --scenario FILE sets the inputs the file names, read at once (a file that
// does not read throws InputFileError); options after it override them.
// --passes with --variants needs an --output that names a file: "-", a
// device, a FIFO or standard output under another name is a usage error.
Options ParseOptions(const std::vector<std::string>& args);

const char* UsageText();

}  // namespace zevlon::cli
