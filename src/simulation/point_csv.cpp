/*
 * Writes a point as comma-separated numbers at a cursor, each call returning the new end for the
 * next to continue from; the four-column line extends the three-column one.
 */
#include "simulation/point_csv.h"

#include "numeric/shortest_double.h"
#include "simulation/energy.h"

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

char* PointCsvColumns::WriteLine(char* out, const TrajectoryPoint& point) const {
    if (!EnergyOf) return WritePointCsvLine(out, point);
    // The three columns' line, its newline replaced by the fourth column.
    out = WritePointCsvLine(out, point) - 1;
    *out++ = ',';
    // Computed from the point's stored Z and V, so the column needs no extra field in the point.
    out = WriteShortestDouble(out, MechanicalEnergy(*EnergyOf, point.Z, point.V));
    *out++ = '\n';
    return out;
}

}  // namespace zevlon
