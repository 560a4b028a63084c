// Where a dialog goes so that it hides no chart: inside the window below its
// left column, else beside, below or above the window, wherever the screen
// has room. Where a tool window as large as the pass table goes: beside or
// below the window, else over the charts, over the fields only when the
// screen leaves no readable room beside them.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <span>

class QScreen;
class QWidget;

namespace zevlon {

// All rectangles in screen coordinates; `size` is the dialog's with its
// frame. Nothing when no place keeps clear of every rectangle in `keepClear`
// on the screen: the dialog then goes where the system puts it.
std::optional<QPoint> PlaceClearOf(QSize size, const QRect& screen, const QRect& window,
                                   std::span<const QRect> keepClear);

// The place (frame included) of a window that would like to be `wanted`
// large: beside (right, then left), below or above `window` where the screen
// holds it whole; else the largest of those places cut to the screen that
// keeps half its width and height; otherwise right of or below `fields` (inside the window),
// whichever shows more of it, shrunk to the screen. It never leaves the
// screen, and covers `fields` only when what those places would show of it
// is less than half its width or height: then it goes over the window.
QRect PlaceBeside(QSize wanted, const QRect& screen, const QRect& window, const QRect& fields);

// PlaceBeside's place, unless that cuts it below `least` (a window whose
// layout does not scroll would then run off the screen): then that place
// grown to `least` and moved onto the screen, over the window if need be.
QRect PlaceBesideAtLeast(QSize wanted, QSize least, const QRect& screen, const QRect& window, const QRect& fields);

// Moves and sizes `tool`, a window of its own not yet shown, to
// PlaceBesideAtLeast's place for `wanted` (its inside) and the tool's least
// size beside `window` on the screen `window` is on; left where it is when
// there is no screen.
void MoveBeside(QWidget& tool, QSize wanted, const QWidget& window, const QRect& fields);

// A window's place (frame included) made to fit `screen`: no larger than
// the screen nor smaller than `minimum` (which wins where the screen is
// smaller still), moved as little as it takes to lie on the screen, its
// top left corner first.
QRect FittedToScreen(const QRect& place, QSize minimum, const QRect& screen);

// Sizes `window` (a window of its own) to `wanted` (its inside) fitted to
// the free area of `screen` and no smaller than its least size; moved onto
// the screen if need be once it has been shown (before, the window manager
// places it).
void FitToScreen(QWidget& window, QSize wanted, const QScreen& screen);

}  // namespace zevlon
