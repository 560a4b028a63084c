// The text of trajectory points in a CSV file: the header "t,z,v" and one line
// a point, each number the shortest text with "." that reads back to the same
// double. The batch tool and the window write points with it, so their files
// are the same byte for byte.
#pragma once

#include <cstddef>
#include <string_view>

#include "numeric/shortest_double.h"
#include "simulation/run_observer.h"

namespace zevlon {

inline constexpr std::string_view kPointCsvHeader = "t,z,v\n";
// The room a line needs: three shortest doubles (the last may store up to
// kShortestDoubleRoom), two commas, a newline.
inline constexpr std::size_t kMaxPointCsvLine = 2 * (kMaxShortestDouble + 1) + kShortestDoubleRoom + 1;

// Writes one line at `out`, which has room for kMaxPointCsvLine characters;
// returns the end of what it wrote. The rest of that room may be overwritten.
char* WritePointCsvLine(char* out, const TrajectoryPoint& point);

}  // namespace zevlon
