// The command line of the batch tool.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "inputs/csv_records.h"
#include "simulation/adaptive_run.h"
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
    bool Json = false;                          // --json: the result as one JSON document
    bool PointsOnly = false;                    // --points-only: standard output holds the points alone
    bool Events = false;                        // --events: the accepted pass's turning points and crossings
    std::vector<double> Levels;                 // --level: the heights whose crossings are events
    std::optional<std::string> VariantsPath;    // --variants: a sheet of runs; "-" is standard input
    std::optional<std::string> OutputPath;      // --output: where a sheet's results go
    CsvStyle ResultStyle = CsvStyle::Plain;     // --csv-style: how a sheet's results are written
    // --method dopri5: local error control in place of refinement, within
    // --rtol and --atol (the tolerance field is then not read).
    std::optional<AdaptiveMethod> Adaptive;
    ErrorTolerances Tolerances{.Relative = 1e-6, .Absolute = 1e-6};
    bool Help = false;
    bool Version = false;  // --version
};

// A command line that cannot be understood; the tool says so and where the
// usage text is.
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
// "--" ends the options; an argument after it is a usage error, as the tool
// takes none. "-" is standard input for --scenario and --variants (one of
// them) and standard output for --points and --output.
Options ParseOptions(const std::vector<std::string>& args);

// Whether the flag `name` stands among the options on its own, not as
// another option's value nor after "--": read before the options are, so
// that a failure while reading them is told as --json and --points-only ask.
bool AsksFor(const std::vector<std::string>& args, std::string_view name);

const char* UsageText();

}  // namespace zevlon::cli
