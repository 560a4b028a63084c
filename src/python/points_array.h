// The points of a pass written straight into the rows of an array of
// doubles (t, z, v), every k-th point only when asked: nothing is allocated
// per point, and the array is allocated once, before the pass.
#pragma once

#include <cstdint>
#include <span>

#include "simulation/run_observer.h"

namespace zevlon::python {

// The rows a pass of `stepCount` steps fills, keeping points every, 2 every,
// ... and the end, whatever `every` is.
constexpr std::int64_t RowsOf(std::int32_t stepCount, std::int32_t every) {
    return stepCount / every + (stepCount % every != 0 ? 1 : 0);
}

class PointRowSink : public TrajectorySink {
public:
    // `rows` has room for `rowCount` rows of three doubles, the last of
    // them the end of a pass of RowsOf's step count.
    PointRowSink(double* rows, std::int64_t rowCount, std::int32_t every);

    void OnPoints(std::span<const TrajectoryPoint> points) override;
    std::int64_t RowsWritten() const { return written_; }

private:
    void Write(std::int64_t row, const TrajectoryPoint& point);

    double* rows_;
    std::int64_t rowCount_;
    std::int64_t written_ = 0;
    std::int32_t every_;
    std::int32_t untilKept_;  // points to go until the next kept one, counting it
};

}  // namespace zevlon::python
