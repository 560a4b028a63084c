// The curves of earlier runs a chart keeps beside its series: at most
// kMaxCurves, the oldest going first, each a copy of the run's store in a
// lighter shade of its colours. They are only drawn behind the newest, and
// all of them are drawn again on every frame of a drag: each keeps at most
// kCurvePoints points, reduced on a grid of cells as the stores reduce theirs
// (a time series keeps the first, lowest, highest and last point of a run in
// one column; a path the first and last of a run in one square), the grid as
// fine as the budget allows. Plain C++, like the stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "chart/point_store.h"

namespace zevlon {

class EarlierCurves {
public:
    static constexpr std::size_t kMaxCurves = 20;
    // A store of 2^16 points (1.6 MB) a curve holds the reduced copy without
    // thinning it again: at most 32 MB a chart.
    static constexpr std::size_t kCurveCapacity = std::size_t{1} << 16;
    // 20 curves of 2^13 points cost a redraw less than one full path store.
    static constexpr std::size_t kCurvePoints = std::size_t{1} << 13;

    // Copies the stored points of `curve`, lightened unless a family's
    // curves, each of a colour of its own, are kept as they are; an empty
    // store adds nothing.
    enum class Shade { Lightened, AsStored };
    void Keep(const PointStore& curve, Shade shade = Shade::Lightened);
    void Clear() { curves_.clear(); }

    bool Empty() const { return curves_.empty(); }
    std::size_t Size() const { return curves_.size(); }
    // Oldest first.
    const PointStore& Curve(std::size_t i) const { return curves_[i].store; }
    // The exact ranges of every point the kept curves were made of.
    std::optional<Extent> Bounds() const;
    std::size_t AllocatedBytes() const;

private:
    struct Kept {
        PointStore store;
        Extent bounds;
    };
    std::deque<Kept> curves_;
};

// The points of `curve` in list order, reduced to at most `budget` (at
// least 4) on the finest grid of 2^k cells a side over its range that
// allows it; all of them when they fit.
std::vector<ChartPoint> ReducedCurve(const PointStore& curve, std::size_t budget);

// The ranges of the points of both.
Extent Union(const Extent& a, const Extent& b);

// Halfway and more towards white: 0xFF0000 becomes 0xFF9999.
std::uint32_t Lightened(std::uint32_t rgb);

}  // namespace zevlon
