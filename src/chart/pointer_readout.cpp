/*
 * Places and draws small one-line labels inside a plot rectangle. The two box functions pad a
 * measured text size and try corners away from the pointer, one of them also weighing marked
 * points. Painting centres the text in the box it is given, so the size must be measured with the
 * same font. Nothing is kept between calls.
 */
#include "chart/pointer_readout.h"

#include <QPainter>
#include <algorithm>

namespace zevlon {

namespace {

constexpr int kPadding = 3;
constexpr int kInset = 4;
// A marked point's reach beyond its centre: its radius and its outline.
constexpr double kMarkRoom = 5;

}  // namespace

QString PointerReadoutText(double x, double y, const TickLabelFormat& xFormat, const TickLabelFormat& yFormat,
                           const QString& xName, const QString& yName) {
    // One arg call fills all four places at once, so a name containing "%1" is not substituted
    // again.
    return QStringLiteral("%1 = %2; %3 = %4").arg(xName, xFormat(x), yName, yFormat(y));
}

QRect PointerReadoutBox(const QRect& wall, QSize textSize, QPoint pointer, std::span<const QPointF> keepClear) {
    const QSize size = textSize + QSize(2 * kPadding, 2 * kPadding);
    // QRect::right() is the last pixel inside, hence the + 1: with wall.right() 99 and width 40,
    // left is 56 and the box ends at 95.
    const int left = wall.left() + kInset, right = wall.right() - kInset - size.width() + 1;
    const int top = wall.top() + kInset, bottom = wall.bottom() - kInset - size.height() + 1;
    const QPoint corners[] = {{right, top}, {left, bottom}, {left, top}, {right, bottom}};
    QRect best;
    int fewest = -1;
    for (const QPoint corner : corners) {
        const QRect box(corner, size);
        const QRect reach = box.adjusted(-kInset, -kInset, kInset, kInset);
        if (reach.contains(pointer)) continue;
        const QRectF marks = QRectF(reach).adjusted(-kMarkRoom, -kMarkRoom, kMarkRoom, kMarkRoom);
        const int covered = static_cast<int>(
            std::count_if(keepClear.begin(), keepClear.end(), [&](QPointF p) { return marks.contains(p); }));
        if (covered == 0) return box;
        // Strictly fewer, so on a tie the earlier corner in the list wins.
        if (fewest < 0 || covered < fewest) {
            best = box;
            fewest = covered;
        }
    }
    // A plot too small for the box anywhere but under the pointer.
    return fewest < 0 ? QRect(corners[1], size) : best;
}

QRect MomentReadoutBox(const QRect& wall, QSize textSize, QPoint pointer) {
    const QSize size = textSize + QSize(2 * kPadding, 2 * kPadding);
    QRect box(QPoint(0, 0), size);
    box.moveBottomRight(QPoint(wall.right() - kInset, wall.bottom() - kInset));
    if (box.adjusted(-kInset, -kInset, kInset, kInset).contains(pointer))
        box.moveTopLeft(QPoint(wall.left() + kInset, wall.top() + kInset));
    return box;
}

void PaintPointerReadout(QPainter& painter, const QRect& box, const QString& text, const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 255, 225));
    // The one-pixel outline reaches one pixel past the rectangle's size, so shrinking by one keeps
    // it inside the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

}  // namespace zevlon
