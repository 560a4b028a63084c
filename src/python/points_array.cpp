/*
 * Copies a pass's points into the rows of a caller-owned array, batch by batch, carrying the write
 * position and the countdown to the next kept point from one batch to the next. No write goes past
 * rowCount_, however many points arrive.
 */
#include "python/points_array.h"

#include <algorithm>
#include <cstring>

namespace zevlon::python {

static_assert(sizeof(TrajectoryPoint) == 3 * sizeof(double), "a point is one row of (t, z, v)");

PointRowSink::PointRowSink(double* rows, std::int64_t rowCount, std::int32_t every)
    : rows_(rows), rowCount_(rowCount), every_(every), untilKept_(every) {}

void PointRowSink::Write(std::int64_t row, const TrajectoryPoint& point) {
    double* const values = rows_ + 3 * row;
    values[0] = point.T;
    values[1] = point.Z;
    values[2] = point.V;
}

void PointRowSink::OnPoints(std::span<const TrajectoryPoint> points) {
    if (every_ == 1) {
        const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(points.size()), rowCount_ - written_);
        std::memcpy(rows_ + 3 * written_, points.data(), static_cast<std::size_t>(n) * sizeof(TrajectoryPoint));
        written_ += n;
        return;
    }
    // With 10 steps and every = 4 there are three rows: points 4 and 8 fill rows 0 and 1, then 9
    // and 10 both go to row 2, where 10 stays.
    for (const TrajectoryPoint& point : points) {
        // The last row takes every point after the others are written: the
        // last of them, the pass's end, stays.
        if (written_ + 1 >= rowCount_) {
            if (rowCount_ == 0) return;
            Write(rowCount_ - 1, point);
            written_ = rowCount_;
            continue;
        }
        if (--untilKept_ > 0) continue;
        untilKept_ = every_;
        Write(written_++, point);
    }
}

}  // namespace zevlon::python
