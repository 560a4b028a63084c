#include "simulation/point_csv.h"

#include "numeric/shortest_double.h"

namespace zevlon {

char* WritePointCsvLine(char* out, const TrajectoryPoint& point) {
    out = WriteShortestDouble(out, point.T);
    *out++ = ',';
    out = WriteShortestDouble(out, point.Z);
    *out++ = ',';
    out = WriteShortestDouble(out, point.V);
    *out++ = '\n';
    return out;
}

}  // namespace zevlon
