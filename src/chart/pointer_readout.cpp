#include "chart/pointer_readout.h"

#include <QPainter>

namespace zevlon {

namespace {

constexpr int kPadding = 3;
constexpr int kInset = 4;

}  // namespace

QString PointerReadoutText(double x, double y, const TickLabelFormat& xFormat, const TickLabelFormat& yFormat,
                           const QString& xName, const QString& yName) {
    return QStringLiteral("%1 = %2; %3 = %4").arg(xName, xFormat(x), yName, yFormat(y));
}

QRect PointerReadoutBox(const QRect& wall, QSize textSize, QPoint pointer) {
    const QSize size = textSize + QSize(2 * kPadding, 2 * kPadding);
    QRect box(QPoint(wall.right() - kInset - size.width() + 1, wall.top() + kInset), size);
    if (box.adjusted(-kInset, -kInset, kInset, kInset).contains(pointer))
        box.moveBottomLeft(QPoint(wall.left() + kInset, wall.bottom() - kInset));
    return box;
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
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

}  // namespace zevlon
