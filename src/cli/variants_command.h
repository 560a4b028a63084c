// zevlon-run --variants: every row of a sheet run as a single zevlon-run with
// those inputs would run it, side by side on the cores the process may use,
// the results written in the sheet's order as CSV.
#pragma once

#include "cli/options.h"

namespace zevlon::cli {

// 0 when every row ran (whether its model failed or not), 1 when a row did
// not read (each reported on standard error with its line). A sheet or an
// output that cannot be opened or written throws zevlon::Error.
int RunVariants(const Options& options);

// The second file of --passes: "NAME.passes.csv" for "NAME.csv", else the name with ".passes.csv".
std::string PassesPathFor(const std::string& outputPath);

}  // namespace zevlon::cli
