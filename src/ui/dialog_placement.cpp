/*
 * Tries five fixed spots for a dialog, in order of preference, and returns the first that lies
 * wholly on the screen and meets none of the rectangles to keep clear.
 */
#include "ui/dialog_placement.h"

#include <algorithm>
#include <array>

namespace zevlon {

namespace {

constexpr int kMargin = 8;

}  // namespace

std::optional<QPoint> PlaceClearOf(QSize size, const QRect& screen, const QRect& window,
                                   std::span<const QRect> keepClear) {
    const int w = size.width(), h = size.height();
    // QRect's bottom() and right() are the last pixel inside, hence the + 1 terms. With
    // window.bottom() 599 and h 100 the first spot starts at 492 and ends at 591, which leaves 8
    // rows free.
    const std::array<QPoint, 5> candidates = {
        QPoint(window.left() + kMargin, window.bottom() - kMargin - h + 1),  // under the left column
        QPoint(window.left() - kMargin - w, window.bottom() - h + 1),        // left of the window
        QPoint(window.right() + kMargin + 1, window.bottom() - h + 1),       // right of it
        QPoint(window.left(), window.bottom() + kMargin + 1),                // below it
        QPoint(window.left(), window.top() - kMargin - h),                   // above it
    };
    for (const QPoint& topLeft : candidates) {
        const QRect place(topLeft, size);
        if (!screen.contains(place)) continue;
        if (std::none_of(keepClear.begin(), keepClear.end(), [&](const QRect& r) { return r.intersects(place); }))
            return topLeft;
    }
    return std::nullopt;
}

}  // namespace zevlon
