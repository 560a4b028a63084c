#include "simulation/point_csv.h"

#include <charconv>

namespace zevlon {

char* WritePointCsvLine(char* out, const TrajectoryPoint& point) {
    char* const end = out + kMaxPointCsvLine;
    out = std::to_chars(out, end, point.T).ptr;
    *out++ = ',';
    out = std::to_chars(out, end, point.Z).ptr;
    *out++ = ',';
    out = std::to_chars(out, end, point.V).ptr;
    *out++ = '\n';
    return out;
}

}  // namespace zevlon
