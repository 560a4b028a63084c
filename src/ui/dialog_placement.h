// Where a dialog goes so that it hides no chart: inside the window below its
// left column, else beside, below or above the window, wherever the screen
// has room.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <span>

namespace zevlon {

// All rectangles in screen coordinates; `size` is the dialog's with its
// frame. Nothing when no place keeps clear of every rectangle in `keepClear`
// on the screen: the dialog then goes where the system puts it.
std::optional<QPoint> PlaceClearOf(QSize size, const QRect& screen, const QRect& window,
                                   std::span<const QRect> keepClear);

}  // namespace zevlon
