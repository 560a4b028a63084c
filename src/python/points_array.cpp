/*
 * Writes a running pass's points, batch by batch, into rows the caller has allocated. The rows
 * written and the countdown to the next kept point carry over between calls, so it does not matter
 * where a batch ends.
 */
#include "python/points_array.h"

#include <algorithm>
#include <cstring>

namespace zevlon::python {

// The memcpy in OnPoints relies on this: padding would shift the columns.
static_assert(sizeof(TrajectoryPoint) == 3 * sizeof(double), "a point is one row of (t, z, v)");

PointRowSink::PointRowSink(double* rows, std::int64_t rowCount, std::int32_t every)
    : rows_(rows), rowCount_(rowCount), every_(every), untilKept_(every) {}

void PointRowSink::OnPoints(std::span<const TrajectoryPoint> points) {
    if (every_ == 1) {
        // Cut to the rows left, so a surplus point cannot land beyond the array.
        const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(points.size()), rowCount_ - written_);
        std::memcpy(rows_ + 3 * written_, points.data(), static_cast<std::size_t>(n) * sizeof(TrajectoryPoint));
        written_ += n;
        return;
    }
    for (const TrajectoryPoint& point : points) {
        // With every_ = 3 the countdown goes 2, 1, 0, and the third point is kept.
        if (--untilKept_ > 0) continue;
        untilKept_ = every_;
        if (written_ == rowCount_) return;
        double* row = rows_ + 3 * written_++;
        row[0] = point.T;
        row[1] = point.Z;
        row[2] = point.V;
    }
}

}  // namespace zevlon::python
