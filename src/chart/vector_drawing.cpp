/*
 * Cuts outlines and filled shapes at the plot's edge by computing the cut geometry. VectorPlotBox
 * gives the box; StrokeInside passes an outline through ClipSegment piece by piece and joins what
 * remains, while FillInside intersects the whole area. WithScreenDashes stands apart and only
 * adjusts a pen.
 */
#include "chart/vector_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

namespace zevlon {

QRectF VectorPlotBox(const QRect& wall) {
    // QRect's right and bottom are its last pixels, so a wall 100 wide from 0 gives a box from 0
    // to 99.
    return QRectF(QPointF(wall.left(), wall.top()), QPointF(wall.right(), wall.bottom()));
}

bool ClipSegment(const QRectF& box, QPointF& a, QPointF& b) {
    double enter = 0, leave = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        // A segment parallel to this side has no crossing with it, and dividing by p would be a
        // division by zero; it is either beyond the side or unaffected by it.
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        // The crossing as a fraction of the way from a to b. From x = -5 to 15 with a box from 0
        // to 10, the left side gives -5 / -20 = 0.25 for enter and the right side 15 / 20 = 0.75
        // for leave.
        const double t = q[k] / p[k];
        if (p[k] < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) return false;
    }
    const QPointF from = a, delta(dx, dy);
    // An end that is not cut is not recomputed, so neighbouring segments still meet at equal
    // points and can be joined.
    if (leave < 1) b = from + leave * delta;
    if (enter > 0) a = from + enter * delta;
    return true;
}

void StrokeInside(QPainter& painter, const QPainterPath& path, const QRectF& box) {
    if (box.contains(path.boundingRect())) {
        painter.drawPath(path);
        return;
    }
    // One subpath for each stretch that stays inside.
    QPainterPath inside;
    // Curves come out as short straight segments here, the only shape ClipSegment can cut.
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        bool open = false;
        for (qsizetype i = 1; i < polygon.size(); ++i) {
            QPointF a = polygon[i - 1], b = polygon[i];
            if (!ClipSegment(box, a, b)) {
                open = false;
                continue;
            }
            // Moving only at a break keeps connected segments in one subpath, with proper joins at
            // their corners.
            if (!open || inside.currentPosition() != a) inside.moveTo(a);
            inside.lineTo(b);
            open = true;
        }
    }
    if (!inside.isEmpty()) painter.drawPath(inside);
}

void FillInside(QPainter& painter, const QPainterPath& path, const QRectF& box) {
    QPainterPath boxPath;
    boxPath.addRect(box);
    painter.save();
    painter.setPen(Qt::NoPen);
    // As polygons, whose corners all lie inside, not curves whose control
    // points may not.
    for (const QPolygonF& polygon : path.intersected(boxPath).toFillPolygons()) painter.drawPolygon(polygon);
    painter.restore();
}

QPen WithScreenDashes(QPen pen) {
    if (pen.style() != Qt::SolidLine && pen.style() != Qt::NoPen) pen.setCapStyle(Qt::FlatCap);
    return pen;
}

}  // namespace zevlon
