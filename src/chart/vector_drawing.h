// What a vector drawing has to do by hand that a screen's painter does for
// it. Qt's SVG writer drops the painter's clip (SVG Tiny, which it writes,
// has no clip paths), so whatever may run past the plot is cut at its edge
// by its own geometry; and it writes a dashed pen's pattern with a square
// cap, which SVG lengthens every dash by, so a dotted line would read as
// nearly solid.
#pragma once

#include <QPen>
#include <QPointF>
#include <QRect>
#include <QRectF>

class QPainter;
class QPainterPath;

namespace zevlon {

// Where a vector drawing's shapes are cut: the centre lines of the plot's
// frame, which covers whatever a stroke cut there leaves beyond them.
QRectF VectorPlotBox(const QRect& wall);

// Liang and Barsky: the part of the segment inside `box`, if any; a segment
// wholly inside stays exactly as it was.
bool ClipSegment(const QRectF& box, QPointF& a, QPointF& b);

// The path's outline as far as it lies inside `box`, drawn as the painter
// draws a path (give it no brush); a path wholly inside is drawn as it is.
void StrokeInside(QPainter& painter, const QPainterPath& path, const QRectF& box);
// The path's inside, with the painter's brush and no outline, cut at `box`.
void FillInside(QPainter& painter, const QPainterPath& path, const QRectF& box);

// The pen a vector drawing draws a dashed or dotted line with so that its
// pattern is the screen's: flat caps, which add nothing to a dash.
QPen WithScreenDashes(QPen pen);

}  // namespace zevlon
