#include "ui/run/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>

namespace zevlon {

namespace {

constexpr int kMargin = 8;

}  // namespace

std::optional<QPoint> PlaceClearOf(QSize size, const QRect& screen, const QRect& window,
                                   std::span<const QRect> keepClear) {
    const int w = size.width(), h = size.height();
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

QRect PlaceBeside(QSize wanted, const QRect& screen, const QRect& window, const QRect& fields) {
    const QSize size = wanted.boundedTo(screen.size());
    const int w = size.width(), h = size.height();
    const int top = std::clamp(window.top(), screen.top(), screen.bottom() - h + 1);
    const int left = std::clamp(window.left(), screen.left(), screen.right() - w + 1);
    const std::array<QPoint, 4> whole = {
        QPoint(window.right() + kMargin + 1, top),    // right of the window
        QPoint(window.left() - kMargin - w, top),     // left of it
        QPoint(left, window.bottom() + kMargin + 1),  // below it
        QPoint(left, window.top() - kMargin - h),     // above it
    };
    // A window wider than the screen (the table's many columns scroll) still
    // goes below or above the main window when its height fits there.
    for (const QPoint& topLeft : whole) {
        const QRect place(topLeft, size);
        if (screen.contains(place)) return place;
    }
    const auto area = [](const QRect& r) { return r.isEmpty() ? 0LL : static_cast<long long>(r.width()) * r.height(); };
    // Cut to the screen's free area beside or below the window, it keeps the
    // charts in sight too, where what is left of it still reads.
    QRect outside;
    for (const QPoint& topLeft : whole) {
        const QRect place = QRect(topLeft, size).intersected(screen);
        if (place.width() * 2 >= w && place.height() * 2 >= h && area(place) > area(outside)) outside = place;
    }
    if (!outside.isEmpty()) return outside;
    // Over the window, but clear of its fields: to their right from the
    // window's top, or under them across the screen.
    const int rightX = std::max(screen.left(), fields.right() + kMargin + 1);
    const QRect right = QRect(QPoint(rightX, top), size).intersected(screen);
    const int belowY = std::max(screen.top(), fields.bottom() + kMargin + 1);
    const QRect below = QRect(QPoint(left, belowY), size).intersected(screen);
    const QRect clear = area(right) >= area(below) ? right : below;
    // A strip too narrow or too low to read (a large scale factor on a small
    // screen) is worse than covering the fields: the window then goes whole
    // over the main window, where it can be moved.
    if (clear.width() * 2 < w || clear.height() * 2 < h) return QRect(QPoint(left, top), size);
    return clear;
}

QRect PlaceBesideAtLeast(QSize wanted, QSize least, const QRect& screen, const QRect& window, const QRect& fields) {
    const QRect place = PlaceBeside(wanted, screen, window, fields);
    if (place.width() >= least.width() && place.height() >= least.height()) return place;
    return FittedToScreen(QRect(place.topLeft(), place.size().expandedTo(least)), least, screen);
}

void MoveBeside(QWidget& tool, QSize wanted, const QWidget& window, const QRect& fields) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize frame(8, 32);  // known only once shown; a usual one stands for it
    const QSize least = tool.minimumSizeHint().expandedTo(tool.minimumSize()) + frame;
    const QRect place =
        PlaceBesideAtLeast(wanted + frame, least, screen->availableGeometry(), window.frameGeometry(), fields);
    tool.resize(place.size() - frame);
    tool.move(place.topLeft());
}

QRect FittedToScreen(const QRect& place, QSize minimum, const QRect& screen) {
    const QSize size = place.size().boundedTo(screen.size()).expandedTo(minimum);
    const int left = std::max(screen.left(), std::min(place.left(), screen.right() + 1 - size.width()));
    const int top = std::max(screen.top(), std::min(place.top(), screen.bottom() + 1 - size.height()));
    return {QPoint(left, top), size};
}

}  // namespace zevlon

namespace zevlon {

void FitToScreen(QWidget& window, QSize wanted, const QScreen& screen) {
    const bool shownBefore = window.testAttribute(Qt::WA_WState_ExplicitShowHide);
    // The frame is known once shown; a usual one stands for it before.
    const QMargins frame = shownBefore ? QMargins(window.geometry().left() - window.frameGeometry().left(),
                                                  window.geometry().top() - window.frameGeometry().top(),
                                                  window.frameGeometry().right() - window.geometry().right(),
                                                  window.frameGeometry().bottom() - window.geometry().bottom())
                                       : QMargins(4, 28, 4, 4);
    const QRect free = screen.availableGeometry();
    const QPoint corner = shownBefore ? window.frameGeometry().topLeft() : free.topLeft();
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()).grownBy(frame);
    const QRect fitted = FittedToScreen(QRect(corner, wanted.grownBy(frame)), least, free);
    window.resize(fitted.size().shrunkBy(frame));
    if (shownBefore) window.move(fitted.topLeft());
}

}  // namespace zevlon
