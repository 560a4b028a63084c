#include "chart/earlier_curves.h"

#include <algorithm>

namespace zevlon {

std::uint32_t Lightened(std::uint32_t rgb) {
    std::uint32_t result = 0;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t channel = (rgb >> shift) & 0xFFu;
        result |= (channel + (255 - channel) * 3 / 5) << shift;
    }
    return result;
}

void EarlierCurves::Keep(const PointStore& curve) {
    if (curve.Empty()) return;
    PointStore copy(curve.Mode(), kCurveCapacity);
    // In list order, appended: the copy keeps the series' order whatever
    // order its points were once added by.
    for (const auto piece : {curve.FirstPiece(), curve.SecondPiece()})
        for (ChartPoint point : piece) {
            point.rgb = Lightened(point.rgb);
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
