#include "chart/earlier_curves.h"

#include <algorithm>
#include <cmath>

namespace zevlon {

std::uint32_t Lightened(std::uint32_t rgb) {
    std::uint32_t result = 0;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t channel = (rgb >> shift) & 0xFFu;
        result |= (channel + (255 - channel) * 3 / 5) << shift;
    }
    return result;
}

namespace {

// The cell of a point on a grid of `cells` a side over `bounds`; a time
// series' cells are columns.
struct GridCell {
    long x = 0, y = 0;
    bool operator==(const GridCell&) const = default;
};

GridCell CellOf(const ChartPoint& p, const Extent& bounds, double cells, bool columns) {
    const auto index = [cells](double v, double lo, double hi) {
        return hi > lo ? static_cast<long>(std::floor((0.5 * v - 0.5 * lo) / (0.5 * hi - 0.5 * lo) * cells)) : 0L;
    };
    return {index(p.x, bounds.minX, bounds.maxX), columns ? 0L : index(p.y, bounds.minY, bounds.maxY)};
}

// Keeps of each run of consecutive points in one cell its first and last
// point, and for columns its lowest and highest too, in list order.
std::vector<ChartPoint> ReduceOnGrid(const std::vector<ChartPoint>& points, const Extent& bounds, double cells,
                                     bool columns) {
    std::vector<ChartPoint> kept;
    std::size_t runStart = 0;
    const auto closeRun = [&](std::size_t end) {
        std::size_t lowest = runStart, highest = runStart;
        for (std::size_t i = runStart; i < end && columns; ++i) {
            if (points[i].y < points[lowest].y) lowest = i;
            if (points[i].y > points[highest].y) highest = i;
        }
        std::size_t picks[] = {runStart, std::min(lowest, highest), std::max(lowest, highest), end - 1};
        for (std::size_t k = 0; k < 4; ++k)
            if (k == 0 || picks[k] != picks[k - 1]) kept.push_back(points[picks[k]]);
    };
    for (std::size_t i = 1; i <= points.size(); ++i) {
        if (i < points.size() &&
            CellOf(points[i], bounds, cells, columns) == CellOf(points[runStart], bounds, cells, columns) &&
            points[i].rgb == points[runStart].rgb)
            continue;
        closeRun(i);
        runStart = i;
    }
    return kept;
}

}  // namespace

std::vector<ChartPoint> ReducedCurve(const PointStore& curve, std::size_t budget) {
    std::vector<ChartPoint> points = curve.StoredPoints();
    if (points.size() <= budget) return points;
    Extent bounds{points.front().x, points.front().x, points.front().y, points.front().y};
    for (const ChartPoint& p : points) bounds = Union(bounds, {p.x, p.x, p.y, p.y});
    const bool columns = curve.Mode() == Thinning::TimeSeries;
    for (double cells = PointStore::kResolution; cells >= 1; cells /= 2) {
        std::vector<ChartPoint> reduced = ReduceOnGrid(points, bounds, cells, columns);
        if (reduced.size() <= budget) return reduced;
    }
    // One cell keeps at most four points.
    return ReduceOnGrid(points, bounds, 0.5, columns);
}

void EarlierCurves::Keep(const PointStore& curve, Shade shade) {
    if (curve.Empty()) return;
    PointStore copy(curve.Mode(), kCurveCapacity);
    // In list order, appended: the copy keeps the series' order whatever
    // order its points were once added by.
    for (ChartPoint point : ReducedCurve(curve, kCurvePoints)) {
        if (shade == Shade::Lightened) point.rgb = Lightened(point.rgb);
        copy.Add(point, ValueOrder::Insertion);
    }
    if (curves_.size() == kMaxCurves) curves_.pop_front();
    curves_.push_back({std::move(copy), curve.Bounds()});
}

Extent Union(const Extent& a, const Extent& b) {
    return {std::min(a.minX, b.minX), std::max(a.maxX, b.maxX), std::min(a.minY, b.minY), std::max(a.maxY, b.maxY)};
}

std::optional<Extent> EarlierCurves::Bounds() const {
    if (curves_.empty()) return std::nullopt;
    Extent all = curves_.front().bounds;
    for (const Kept& kept : curves_) all = Union(all, kept.bounds);
    return all;
}

std::size_t EarlierCurves::AllocatedBytes() const {
    std::size_t bytes = 0;
    for (const Kept& kept : curves_) bytes += kept.store.AllocatedBytes();
    return bytes;
}

}  // namespace zevlon
