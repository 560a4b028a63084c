// The curves of earlier runs a chart keeps beside its series: at most
// kMaxCurves, the oldest going first, each a copy of the run's store in a
// lighter shade of its colours and in a smaller store, since they are only
// drawn behind the newest. Plain C++, like the stores.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "chart/point_store.h"

namespace zevlon {

class EarlierCurves {
public:
    static constexpr std::size_t kMaxCurves = 20;
    // 2^16 points (1.6 MB) a curve, time series or path: at most 32 MB a chart.
    static constexpr std::size_t kCurveCapacity = std::size_t{1} << 16;

    // Copies the stored points of `curve`, lightened; an empty store adds nothing.
    void Keep(const PointStore& curve);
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

// The ranges of the points of both.
Extent Union(const Extent& a, const Extent& b);

// Halfway and more towards white: 0xFF0000 becomes 0xFF9999.
std::uint32_t Lightened(std::uint32_t rgb);

}  // namespace zevlon
