/*
 * Marks the stored points of a series with small squares once the view is zoomed in far enough.
 * PaintStepDots first asks StepsLieApart, which maps the points to pixels and measures the gaps
 * between neighbours, and only then walks the points again to fill the squares. Both walks use
 * ForEachPoint, so they see the store's first piece before its second.
 */
#include "chart/step_dots.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace zevlon {

namespace {

// Device pixels, centred on the point's pixel: large enough to be seen on
// the curve, and less than kStepDotSpacing, so dots never run together.
constexpr int kDotSize = 5;

template <typename Visit>
void ForEachPoint(const PointStore& store, Visit visit) {
    for (const auto piece : {store.FirstPiece(), store.SecondPiece()})
        for (const ChartPoint& point : piece) visit(point);
}

}  // namespace

bool StepsLieApart(const PlotMapping& mapping, const QRect& wall, const PointStore& store) {
    if (store.Empty() || static_cast<std::int64_t>(store.StoredCount()) != store.Count()) return false;
    std::size_t pairs = 0, apart = 0;
    bool havePrevious = false;
    QPoint previous;
    ForEachPoint(store, [&](const ChartPoint& point) {
        const QPoint pixel = mapping.ToPixel(point.x, point.y);
        const bool inside = wall.contains(pixel);
        if (inside && havePrevious) {
            ++pairs;
            const QPoint d = pixel - previous;
            // The larger of the two axis distances counts: 6 across and 1 down is apart, 5 across
            // and 5 down is not.
            apart += std::max(std::abs(d.x()), std::abs(d.y())) >= kStepDotSpacing;
        }
        // A point outside the wall breaks the chain, so a pair counts only with both ends inside.
        havePrevious = inside;
        previous = pixel;
    });
    // Half is enough: 2 of 4 pairs pass, 1 of 3 does not. A single visible point makes no pair and
    // gives false.
    return pairs > 0 && 2 * apart >= pairs;
}

void PaintStepDots(QPainter& painter, const PlotMapping& mapping, const QRect& wall, const PointStore& store,
                   const std::optional<QRectF>& cut) {
    if (!StepsLieApart(mapping, wall, store)) return;
    ForEachPoint(store, [&](const ChartPoint& point) {
        const QPoint pixel = mapping.ToPixel(point.x, point.y);
        if (!wall.contains(pixel)) return;
        // The halves are whole numbers, so a point at pixel 10 fills pixels 8 to 12.
        const QRect dot(pixel - QPoint(kDotSize / 2, kDotSize / 2), QSize(kDotSize, kDotSize));
        if (cut) {
            painter.fillRect(QRectF(dot).intersected(*cut), kStepDotColour);
        } else {
            painter.fillRect(dot, kStepDotColour);
        }
    });
}

}  // namespace zevlon
