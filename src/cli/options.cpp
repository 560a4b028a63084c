/*
 * Turns the command line into one Options value or throws UsageError. ParseOptions starts from the
 * defaults, lets a request for help win at once, then goes through the arguments from left to
 * right, each option overwriting what stood before it. Rules between options are checked only
 * after the last argument, so they do not depend on the order in which options were typed. AsksFor
 * answers a single question without parsing, and relies on the same TakesValue table so that both
 * agree on which arguments are values.
 */
#include "cli/options.h"

#include <charconv>
#include <string_view>

#include "inputs/input_lines.h"
#include "inputs/run_inputs.h"
#include "inputs/scenario.h"
#include "numeric/number_text.h"
#include "numeric/quoted_value.h"
#include "output/file_target.h"

namespace zevlon::cli {
namespace {

// Fixed for every number on the command line: --csv-style changes how results are written, not how
// arguments are read.
constexpr char kSeparator = '.';

// The window's defaults, read by the same rule.
Options Defaults() {
    Options options;
    const RunInputs defaults = DefaultInputs();
    options.Params = defaults.Params;
    options.Settings = defaults.Settings;
    return options;
}

// Gives the address of the field inside `options` that a plain number option sets, so that one
// assignment in ParseOptions serves them all. Null means the name is no such option and the caller
// goes on to its other branches. --level is not here because it is repeatable and appends to a
// list.
double* NumberTarget(Options& options, std::string_view name) {
    if (name == "--drag") return &options.Params.Drag;
    if (name == "--density") return &options.Params.RelDensity;
    if (name == "--scale-height") return &options.Params.ScaleHeight;
    if (name == "--z0") return &options.Settings.InitialZ;
    if (name == "--v0") return &options.Settings.InitialV;
    if (name == "--tolerance") return &options.Settings.Tolerance;
    if (name == "--duration") return &options.Settings.Duration;
    if (name == "--rtol") return &options.Tolerances.Relative;
    if (name == "--atol") return &options.Tolerances.Absolute;
    return nullptr;
}

void ParseMethod(Options& options, std::string_view text) {
    // Cleared first so that the last --method wins: after "--method dopri5 --method rk4" Adaptive
    // is empty and the run refines with rk4. In the opposite order Settings.Method keeps rk4, but
    // Adaptive is set and main looks at that first.
    options.Adaptive.reset();
    if (text == "dopri5") {
        options.Adaptive = AdaptiveMethod::DormandPrince5;
    } else if (text == "taylor") {
        options.Adaptive = AdaptiveMethod::Taylor;
    } else if (text == "euler") {
        options.Settings.Method = IntegrationMethod::Euler;
    } else if (text == "rk4") {
        options.Settings.Method = IntegrationMethod::RungeKutta4;
    } else {
        throw UsageError("--method takes euler, rk4, dopri5 or taylor, not " + QuotedValue(text));
    }
}

// An adaptive run has no passes to fix, bound or list, and a sheet refines.
void CheckAdaptiveOptions(const Options& options, bool tolerancesGiven) {
    if (!options.Adaptive) {
        // The caller passes in whether either option was seen, because a tolerance typed with its
        // default value looks the same in Options as one never given.
        if (tolerancesGiven) throw UsageError("--rtol and --atol go with an adaptive --method (dopri5, taylor)");
        return;
    }
    if (options.FixedSteps) throw UsageError("--steps does not go with an adaptive --method");
    // Judged by value and not by presence, so a --max-steps that names kMaxStepCount itself
    // passes.
    if (options.MaxStepCount != kMaxStepCount) throw UsageError("--max-steps does not go with an adaptive --method");
    if (options.ReportPasses) throw UsageError("--passes does not go with an adaptive --method");
    if (options.VariantsPath) throw UsageError("--variants does not go with an adaptive --method");
    if (options.Events) throw UsageError("--events does not go with an adaptive --method");
}

std::int32_t ParseStepCount(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the check on `end` is what refuses
    // "20x" or "1e3". An empty text, a leading "+" and a number beyond std::int32_t come back as
    // an error, while 0 and negative numbers are read and then fail the last test.
    if (error != std::errc() || end != text.data() + text.size() || value < 1) {
        throw UsageError("--steps takes a whole number from 1 to 2147483647, not " + QuotedValue(text));
    }
    return value;
}

// A count of the doubling sequence that a compared pass can have: 20, 40, ... kMaxStepCount.
std::int32_t ParseMaxStepCount(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The same whole-text reading as in ParseStepCount, but the range test is membership of the
    // sequence: 30 reads well and is still refused. `value` is looked at only once the parse has
    // succeeded.
    if (error != std::errc() || end != text.data() + text.size() || !IsComparedStepCount(value)) {
        throw UsageError("--max-steps takes one of 20, 40, 80, ..., " + std::to_string(kMaxStepCount) + ", not " +
                         QuotedValue(text));
    }
    return value;
}

CsvStyle ParseCsvStyle(std::string_view text) {
    if (text == "plain") return CsvStyle::Plain;
    if (text == "excel-ru") return CsvStyle::ExcelRu;
    throw UsageError("--csv-style takes plain or excel-ru, not " + QuotedValue(text));
}

// --output belongs here although it is written to, since it shares the file name handling of
// ParseInputFileOption.
bool IsInputFileOption(std::string_view name) {
    return name == "--scenario" || name == "--variants" || name == "--output";
}

// A "-" after --output or --points does not count, as those write; only the two options that read
// compete for standard input.
bool ReadsStandardInput(std::string_view name, std::string_view value) {
    return value == "-" && (name == "--scenario" || name == "--variants");
}

RunInputs ReadScenarioOnto(const std::string& path, const RunInputs& start) {
    if (path != "-") return ReadScenarioFile(path, start);
    // Reads the stream right away, during option parsing. Nothing is then left for a second
    // reader, which is why ParseOptions refuses another "-" before it gets here.
    InputLines lines = InputLines::StandardInput();
    return ReadScenario(lines, start);
}

// --scenario is read where it stands, so the options after it override it.
void ParseInputFileOption(Options& options, std::string_view name, const std::string& value) {
    if (name == "--scenario") {
        // The values set so far go in as the starting point, and the whole of Params and Settings
        // is replaced by what comes back. In "--scenario FILE --drag 0.3" the drag ends as 0.3
        // whatever the file says.
        const RunInputs inputs = ReadScenarioOnto(value, {options.Params, options.Settings});
        options.Params = inputs.Params;
        options.Settings = inputs.Settings;
        return;
    }
    // Reached by --variants and --output only; a --scenario path, even an empty one, has already
    // gone to the reader above.
    if (value.empty()) throw UsageError(std::string(name) + " needs a file name");
    (name == "--variants" ? options.VariantsPath : options.OutputPath) = value;
}

// What goes with a sheet and what does not.
void CheckVariantOptions(const Options& options) {
    if (options.OutputPath && !options.VariantsPath) throw UsageError("--output goes with --variants");
    // Compares the style's value, so an explicit "--csv-style plain" is accepted without a sheet.
    if (options.ResultStyle != CsvStyle::Plain && !options.VariantsPath) {
        throw UsageError("--csv-style goes with --variants");
    }
    // The checks above are for runs without a sheet, those below for runs with one.
    if (!options.VariantsPath) return;
    // --energy, --points-only and --level need no test of their own here: ParseOptions has already
    // required --points or --events for them, and both of those are refused with a sheet.
    if (options.PointsPath) throw UsageError("--points does not go with --variants");
    if (options.Json) throw UsageError("--json does not go with --variants");
    if (options.Events) throw UsageError("--events does not go with --variants");
    // The passes go to a file beside the results, named after it: "-", a
    // device, a FIFO or standard output under another name has no such place.
    if (options.ReportPasses &&
        (!options.OutputPath || *options.OutputPath == "-" || output::NamesAStream(*options.OutputPath))) {
        throw UsageError("--passes with --variants needs --output FILE");
    }
}

bool IsHelp(std::string_view name) { return name == "--help" || name == "-h"; }
bool IsStudyFlag(std::string_view name) { return name == "--reference" || name == "--study"; }
bool IsOutputFlag(std::string_view name) { return name == "--json" || name == "--points-only"; }
// The options that take no value. A name added here also needs its own branch in ParseOptions, or
// it falls through to the last one and sets Help.
bool IsFlag(std::string_view name) {
    return name == "--passes" || name == "--energy" || name == "--version" || name == "--events" || IsHelp(name) ||
           IsStudyFlag(name) || IsOutputFlag(name);
}

// Matches the whole argument, so "--drag" is found and "--drag=0.2" is not. AsksFor depends on
// that: in the second form the value sits in the same argument and the next one must not be
// skipped. An option missing from this table is reported as unknown by ParseOptions.
bool TakesValue(std::string_view name) {
    static constexpr std::string_view kValueOptions[] = {
        "--drag",     "--density",  "--scale-height", "--z0",     "--v0",        "--tolerance",
        "--duration", "--method",   "--rtol",         "--atol",   "--steps",     "--max-steps",
        "--points",   "--scenario", "--variants",     "--output", "--csv-style", "--level"};
    for (std::string_view option : kValueOptions) {
        if (name == option) return true;
    }
    return false;
}

constexpr std::string_view kEndOfOptions = "--";

}  // namespace

// Looks for `name` as an argument in its own right, stopping at "--" and stepping over values. In
// {"--drag", "--", "--json"} the "--" is the value of --drag, so the scan goes on and finds
// --json, just as ParseOptions would read it. It never throws UsageError, so main can call it
// before the options are known to be valid.
bool AsksFor(const std::vector<std::string>& args, std::string_view name) {
    for (std::size_t i = 0; i < args.size() && args[i] != kEndOfOptions; ++i) {
        if (args[i] == name) return true;
        if (TakesValue(args[i])) ++i;  // "--points --help" names a file
    }
    return false;
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options options = Defaults();
    // Comes before any other argument is judged or any file is read, so "--bogus --help" still
    // shows the help. --version has no such precedence: it is set in the loop, and a bad option
    // beside it is still an error.
    if (AsksFor(args, "--help") || AsksFor(args, "-h")) {
        options.Help = true;
        return options;
    }
    bool standardInputTaken = false;
    bool tolerancesGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == kEndOfOptions) {
            // A closing "--" is fine, but the program takes no operands, so anything after it is
            // refused.
            if (i + 1 < args.size()) throw UsageError("extra operand " + QuotedValue(args[i + 1]));
            break;
        }
        // A view into `args`, which outlives the loop and is not changed, so the name stays valid
        // after `i` moves on to the value.
        std::string_view name = args[i];
        std::string value;
        bool hasValue = false;
        // Splits at the first "=": "--points=a=b.csv" gives the name "--points" and the value
        // "a=b.csv". The value must be copied out before `name` is cut short. With "--points=" the
        // value is empty but counts as given, so the next argument is not taken in its place.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            value = std::string(name.substr(equals + 1));
            name = name.substr(0, equals);
            hasValue = true;
        }
        if (!TakesValue(name) && !IsFlag(name)) throw UsageError("unknown option " + QuotedValue(name));
        if (TakesValue(name) && !hasValue) {
            if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
            // The next argument is taken whatever it looks like, which lets "--z0 -5" work and
            // makes "--points --json" name a file.
            value = args[++i];
        } else if (IsFlag(name) && hasValue) {
            throw UsageError(std::string(name) + " takes no value");
        }

        // Tested before the branches below, because --scenario reads its input as soon as its
        // branch runs. Two uses of "--scenario -" are refused as well.
        if (ReadsStandardInput(name, value)) {
            if (standardInputTaken) throw UsageError("only one of --scenario and --variants can read standard input");
            standardInputTaken = true;
        }
        if (double* target = NumberTarget(options, name)) {
            *target = TextToFloat(value, kSeparator);
            // Stays true once either option was seen. It is judged after the loop, so "--rtol 1e-8
            // --method dopri5" works in both orders.
            tolerancesGiven = tolerancesGiven || name == "--rtol" || name == "--atol";
        } else if (name == "--level") {
            // Each use adds one level, kept in the order typed, with repeats left in.
            options.Levels.push_back(TextToFloat(value, kSeparator));
        } else if (name == "--events") {
            options.Events = true;
        } else if (name == "--method") {
            ParseMethod(options, value);
        } else if (name == "--steps") {
            options.FixedSteps = ParseStepCount(value);
        } else if (name == "--max-steps") {
            options.MaxStepCount = ParseMaxStepCount(value);
        } else if (name == "--points") {
            if (value.empty()) throw UsageError("--points needs a file name or -");
            options.PointsPath = value;
        } else if (name == "--csv-style") {
            options.ResultStyle = ParseCsvStyle(value);
        } else if (IsInputFileOption(name)) {
            ParseInputFileOption(options, name, value);
        } else if (name == "--passes") {
            options.ReportPasses = true;
        } else if (name == "--energy") {
            options.Energy = true;
        } else if (name == "--reference") {
            options.Reference = true;
        } else if (name == "--study") {
            options.Study = true;
        } else if (name == "--json") {
            options.Json = true;
        } else if (name == "--points-only") {
            options.PointsOnly = true;
        } else if (name == "--version") {
            options.Version = true;
        } else {
            options.Help = true;
        }
    }
    if (options.Energy && !options.PointsPath) throw UsageError("--energy needs --points");
    // An absent PointsPath also compares unequal to "-", so --points-only without any --points is
    // refused here too.
    if (options.PointsOnly && options.PointsPath != "-") throw UsageError("--points-only goes with --points -");
    if (!options.Levels.empty() && !options.Events) throw UsageError("--level goes with --events");
    // When both checks would fail, the message about the sheet is the one the user sees, since the
    // first throw ends the parsing.
    CheckVariantOptions(options);
    CheckAdaptiveOptions(options, tolerancesGiven);
    return options;
}

// The defaults in this text are typed by hand, so a change to DefaultInputs or kMaxStepCount has
// to be repeated here. The 1342177280 is 20 * 2^26, the last doubling of 20 that fits in
// std::int32_t.
const char* UsageText() {
    return "usage: zevlon-run [options]\n"
           "Runs one simulation of the ball and prints the accepted step.\n"
           "  --drag K          linear drag coefficient (default 0.1)\n"
           "  --density RHO     relative density at height 0 (default 1.3)\n"
           "  --z0 Z            initial position (default 0)\n"
           "  --v0 V            initial velocity (default 0)\n"
           "  --tolerance EPS   bound on the error estimate (default 0.1)\n"
           "  --duration T      end time (default 10)\n"
           "  --scale-height H  height over which the density falls by e (default 2)\n"
           "  --method M        euler or rk4 (default euler), refined by Runge's rule; or\n"
           "                    an adaptive method, each step's local error kept within\n"
           "                    rtol*|y| + atol (--tolerance is then not used): dopri5,\n"
           "                    Dormand-Prince 5(4), or taylor, a Taylor series of\n"
           "                    variable order for tight tolerances; they print steps,\n"
           "                    rejected, evaluations, end_z and end_v\n"
           "  --rtol R          relative local tolerance of an adaptive method (default 1e-6)\n"
           "  --atol A          absolute local tolerance, above 0 (default 1e-6)\n"
           "  --steps N         run one pass of exactly N steps instead of refining\n"
           "  --max-steps N     give up after the pass of N steps, one of 20, 40, 80, ...\n"
           "                    (default 1342177280)\n"
           "  --points FILE     write every point of the pass as CSV t,z,v (- for standard output)\n"
           "  --energy          add the mechanical energy E = v^2/2 + g z + rho g h e^(-z/h) to\n"
           "                    the points as a fourth column (t,z,v,E)\n"
           "  --points-only     with --points -: standard output holds the CSV alone and\n"
           "                    the result goes to standard error\n"
           "  --passes          print one line per pass: pass N end_z err\n"
           "  --reference       also print the reference solution's end: reference_z, reference_v\n"
           "  --study           also print the pass table with the true errors, tab-separated\n"
           "  --events          also print the accepted pass's turning points and level\n"
           "                    crossings, one line an event: event KIND t z v steps, KIND\n"
           "                    apex, lowest, up or down; with --study how each converges\n"
           "  --level Z         with --events: the crossings of z = Z are events too\n"
           "                    (repeatable)\n"
           "  --json            print the result (and the passes, the reference, the study)\n"
           "                    as one JSON document\n"
           "  --scenario FILE   take the inputs from a scenario file (key = value lines);\n"
           "                    options after it override its values\n"
           "  --variants SHEET  run every row of a CSV sheet of inputs side by side and\n"
           "                    write one CSV row of results a variant (- reads standard input)\n"
           "  --output FILE     where --variants writes (default standard output); with\n"
           "                    --passes every pass goes to a second file, NAME.passes.csv\n"
           "                    for NAME.csv\n"
           "  --csv-style S     how --variants writes: plain (\",\" and \".\", the default) or\n"
           "                    excel-ru (\";\" and decimal commas, for a spreadsheet under a\n"
           "                    Russian locale)\n"
           "  --help            print this text\n"
           "  --version         print the version\n"
           "  --                end the options\n"
           "Numbers use \".\" as the decimal separator.\n";
}

}  // namespace zevlon::cli
