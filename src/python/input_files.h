// Scenario files and variant sheets read into the keyword arguments the
// module's functions take, so that refine(**read_scenario(path)) computes
// what zevlon-run --scenario path does.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

namespace zevlon::python {

// {"drag": float, ..., "scale_height": float, "method": "euler" or "rk4"}:
// the window's defaults with the file's values over them. Throws
// InputFileError, and ArgumentError for a path holding a NUL byte.
pybind11::dict ReadScenarioKeywords(const std::string& path);

// [(id, keywords), ...], one a row in order. Throws InputFileError, for a
// row that does not read too, and ArgumentError as ReadScenarioKeywords.
pybind11::list ReadSheetKeywords(const std::string& path);

}  // namespace zevlon::python
