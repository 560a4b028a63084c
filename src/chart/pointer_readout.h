// The coordinates under the pointer while it is over a chart's plot
// rectangle: a small boxed label inside the plot, in the number format of
// the chart's own axis labels.
#pragma once

#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <span>

#include "chart/tick_labels.h"

class QPainter;

namespace zevlon {

// "z = 1,25; v = -0,503" for the names "z" and "v": the axes' own formats,
// so the readout has the labels' precision and the user's separators.
QString PointerReadoutText(double x, double y, const TickLabelFormat& xFormat, const TickLabelFormat& yFormat,
                           const QString& xName = QStringLiteral("x"), const QString& yName = QStringLiteral("y"));

// The box for a text of `textSize`: at the plot's top right corner, or at
// its bottom left when the pointer is in that corner, so it never hides
// what is pointed at; where marked points lie there (`keepClear`, their
// centres), the first corner of top right, bottom left, top left and bottom
// right that covers none of them, or else the one that covers fewest.
QRect PointerReadoutBox(const QRect& wall, QSize textSize, QPoint pointer, std::span<const QPointF> keepClear = {});
// The marked moment's box: the other two corners, bottom right first.
QRect MomentReadoutBox(const QRect& wall, QSize textSize, QPoint pointer);

void PaintPointerReadout(QPainter& painter, const QRect& box, const QString& text, const QFont& font);

}  // namespace zevlon
