// The text of trajectory points in a CSV file: the header "t,z,v" and one line
// a point, each number the shortest text with "." that reads back to the same
// double. The batch tool and the window write points with it, so their files
// are the same byte for byte.
#pragma once

#include <cstddef>
#include <string_view>

#include "simulation/run_observer.h"

namespace zevlon {

inline constexpr std::string_view kPointCsvHeader = "t,z,v\n";
// Three shortest doubles (at most 24 characters each), two commas, a newline.
inline constexpr std::size_t kMaxPointCsvLine = 3 * 24 + 3;

// Writes one line at `out`, which has room for kMaxPointCsvLine characters;
// returns the end of what it wrote.
char* WritePointCsvLine(char* out, const TrajectoryPoint& point);

}  // namespace zevlon
