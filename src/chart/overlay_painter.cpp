/*
 * Turns a chart's arrows, polylines and markers from data units into floating pixel positions and
 * paints them, and finds the marker under the pointer by the same mapping. Each position passes
 * through OverlayMapping::ToPoint, so hits agree with what is drawn as long as both get an equal
 * mapping. With a cut box, shapes are clipped geometrically through the vector drawing helpers;
 * without one they go to the painter whole. Both paint functions save and restore the painter's
 * state.
 */
#include "chart/overlay_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "chart/vector_drawing.h"

namespace zevlon {

namespace {

constexpr double kArrowHeadPixels = 4;
constexpr double kArrowHeadAngle = 0.45;  // radians either side of the shaft
constexpr double kMarkerRadius = 4;
constexpr double kMarkerHitRadius = 6;
// Far outside the plot a point only needs to keep its side and direction;
// the painter's own coordinates stay well inside their range.
constexpr double kCoordinateLimit = 1e6;

double Clamped(double v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

// Cosmetic, so the line stays one device pixel wide whatever transform the painter has.
QPen CosmeticPen(const QColor& colour, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour);
    pen.setWidthF(1);
    pen.setCosmetic(true);
    pen.setStyle(style);
    return pen;
}

// The barbs are measured in pixels from the mapped head, so the axis ranges never change their
// size. For a shaft pointing right into (10, 0), they end near (6.4, -1.7) and (6.4, 1.7). An
// arrow of zero length has no direction and is skipped.
void PaintArrow(QPainter& painter, QPointF tail, QPointF head, const std::optional<QRectF>& cut) {
    const QPointF along = head - tail;
    const double length = std::hypot(along.x(), along.y());
    if (!(length > 0)) return;
    const double angle = std::atan2(along.y(), along.x());
    const auto barb = [&](double side) {
        return head - QPointF(std::cos(angle + side), std::sin(angle + side)) * kArrowHeadPixels;
    };
    QPointF lines[] = {tail, head, head, barb(kArrowHeadAngle), head, barb(-kArrowHeadAngle)};
    // Counts segments, not points: drawLines reads two points for each.
    int kept = 3;
    if (cut) {
        kept = 0;
        for (int i = 0; i < 3; ++i) {
            QPointF a = lines[2 * i], b = lines[2 * i + 1];
            if (!ClipSegment(*cut, a, b)) continue;
            // Packing in place is sound because kept never exceeds i, and a and b are copies.
            lines[2 * kept] = a;
            lines[2 * kept + 1] = b;
            ++kept;
        }
    }
    painter.drawLines(lines, kept);
}

}  // namespace

// The factors are pixels per halved data unit. A wall 101 pixels wide over 0 to 10 gives 100 / 5 =
// 20, so x = 10 lands 100 pixels right of the first pixel's centre, on the last one's.
OverlayMapping::OverlayMapping(const QRect& wall, AxisRange x, AxisRange y)
    : x_(x),
      y_(y),
      left_(wall.left() + 0.5),
      bottom_(wall.bottom() + 0.5),
      // Halved, so that the difference of any two finite doubles stays finite.
      xFactor_((wall.width() - 1) / (0.5 * x.hi - 0.5 * x.lo)),
      yFactor_((wall.height() - 1) / (0.5 * y.hi - 0.5 * y.lo)) {}

QPointF OverlayMapping::ToPoint(OverlayPoint p) const {
    // Pixel rows grow downwards, so y is subtracted from the bottom.
    return {Clamped(left_ + (0.5 * p.x - 0.5 * x_.lo) * xFactor_),
            Clamped(bottom_ - (0.5 * p.y - 0.5 * y_.lo) * yFactor_)};
}

void PaintOverlayUnder(QPainter& painter, const OverlayMapping& mapping, const ChartOverlay& overlay,
                       const std::optional<QRectF>& cut) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // drawPath also fills with the current brush, which would fill in a bent polyline.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(CosmeticPen(overlay.arrowColour));
    for (const OverlayArrow& arrow : overlay.arrows)
        PaintArrow(painter, mapping.ToPoint(arrow.tail), mapping.ToPoint(arrow.head), cut);
    for (const OverlayPolyline& line : overlay.polylines) {
        // Also keeps front() below from being called on an empty list.
        if (line.points.size() < 2) continue;
        QPainterPath path(mapping.ToPoint(line.points.front()));
        for (std::size_t i = 1; i < line.points.size(); ++i) path.lineTo(mapping.ToPoint(line.points[i]));
        if (cut) {
            painter.setPen(WithScreenDashes(CosmeticPen(line.colour, line.style)));
            StrokeInside(painter, path, *cut);
        } else {
            painter.setPen(CosmeticPen(line.colour, line.style));
            painter.drawPath(path);
        }
    }
    painter.restore();
}

void PaintOverlayMarkers(QPainter& painter, const OverlayMapping& mapping, const ChartOverlay& overlay,
                         const std::optional<QRectF>& cut) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const OverlayMarker& marker : overlay.markers) {
        const QPointF centre = mapping.ToPoint(marker.at);
        painter.setPen(CosmeticPen(Qt::black));
        painter.setBrush(marker.colour);
        const QPointF corner(kMarkerRadius, kMarkerRadius);
        // A marker whose box crosses the cut goes on as an outline, circles included, since only a
        // path can be cut.
        const bool inside = !cut || cut->contains(QRectF(centre - corner, centre + corner));
        if (inside && marker.shape == MarkerShape::Circle) {
            painter.drawEllipse(centre, kMarkerRadius, kMarkerRadius);
            continue;
        }
        const QPainterPath ring = MarkerOutline(marker.shape, centre, kMarkerRadius);
        if (inside) {
            painter.drawPath(ring);
            continue;
        }
        FillInside(painter, ring, *cut);
        // The fill is already down, so the outline is stroked without a brush; the next marker
        // sets its own.
        painter.setBrush(Qt::NoBrush);
        StrokeInside(painter, ring, *cut);
    }
    painter.restore();
}

QPainterPath MarkerOutline(MarkerShape shape, QPointF centre, double radius) {
    QPainterPath path;
    const double x = centre.x(), y = centre.y(), r = radius;
    switch (shape) {
        case MarkerShape::Circle:
            path.addEllipse(centre, r, r);
            break;
        case MarkerShape::Square:
            // Of the circle's area, so no series looks heavier than another.
            path.addRect(QRectF(x - 0.89 * r, y - 0.89 * r, 1.78 * r, 1.78 * r));
            break;
        case MarkerShape::Triangle:
            path.addPolygon(QPolygonF({{x, y - 1.2 * r}, {x + 1.1 * r, y + 0.7 * r}, {x - 1.1 * r, y + 0.7 * r}}));
            path.closeSubpath();
            break;
        // At radius 4 the corners reach 5 pixels out, an area of 50 against the circle's 50.3.
        case MarkerShape::Diamond:
            path.addPolygon(QPolygonF({{x, y - 1.25 * r}, {x + 1.25 * r, y}, {x, y + 1.25 * r}, {x - 1.25 * r, y}}));
            // addPolygon leaves the outline open; without closing it the last edge would not be
            // stroked.
            path.closeSubpath();
            break;
    }
    return path;
}

double MarkerRadius() { return kMarkerRadius; }

// The first hit in list order wins, up to 6 pixels from the centre, 2 more than the circle's
// radius. The result points into overlay.markers, so it lasts only while that list is unchanged.
const OverlayMarker* MarkerAt(const OverlayMapping& mapping, const ChartOverlay& overlay, QPointF pointer) {
    for (const OverlayMarker& marker : overlay.markers) {
        const QPointF offset = mapping.ToPoint(marker.at) - pointer;
        if (std::hypot(offset.x(), offset.y()) <= kMarkerHitRadius) return &marker;
    }
    return nullptr;
}

}  // namespace zevlon
