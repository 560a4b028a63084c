/*
 * Paints a log10 error chart through a PlotMapping, and answers two questions about the same
 * picture: which axis ranges it needs, and which tooltip belongs to a pixel. PaintConvergence
 * layers the reference slopes, then the tolerance, then the marked lines, so the data stays on
 * top. Nothing is kept between calls; picture and mapping are passed in each time. Painting and
 * hit testing both go through ToPixel, so under the same mapping a tooltip matches the mark that
 * was drawn.
 */
#include "ui/convergence_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <limits>

namespace zevlon {
namespace {

constexpr double kMarkRadius = 3;
constexpr double kRingRadius = 7;
constexpr int kHitPixels = 6;
const QColor kSlopeColour(70, 70, 70);
const QColor kToleranceColour(0, 130, 0);

// Uses whatever pen and brush the caller has set. The diamond reaches 1.4 * 3 = 4.2 pixels from
// its centre, which gives it an area of about 35 against the square's 36.
void PaintMark(QPainter& painter, QPointF at, Mark shape) {
    const double r = kMarkRadius;
    switch (shape) {
        case Mark::Circle:
            painter.drawEllipse(at, r, r);
            break;
        case Mark::Square:
            painter.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
            break;
        case Mark::Diamond:
            painter.drawPolygon(QPolygonF{at + QPointF(0, -1.4 * r), at + QPointF(1.4 * r, 0), at + QPointF(0, 1.4 * r),
                                          at + QPointF(-1.4 * r, 0)});
            break;
    }
}

void PaintLine(QPainter& painter, const PlotMapping& mapping, const MarkedLine& line) {
    QPolygonF polyline;
    for (const QPointF& point : line.Points) polyline << mapping.ToPixel(point.x(), point.y());
    painter.setPen(QPen(line.Colour, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(polyline);
    painter.setBrush(line.Colour);
    for (const QPointF& at : polyline) PaintMark(painter, at, line.Shape);
    if (line.Accepted) {
        // With the line's brush still set, the ring would be filled and cover the mark inside it.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawEllipse(QPointF(mapping.ToPixel(line.Accepted->x(), line.Accepted->y())), kRingRadius, kRingRadius);
    }
}

// Each slope's line through the point across the chart, labelled near the
// upper end of the part that shows.
void PaintSlopes(QPainter& painter, const PlotMapping& mapping, const ConvergencePicture& picture) {
    if (!picture.SlopesThrough) return;
    const AxisRange x = mapping.XRange(), y = mapping.YRange();
    const QPointF through = *picture.SlopesThrough;
    for (int slope : picture.Slopes) {
        const auto yAt = [&](double lx) { return through.y() + slope * (lx - through.x()); };
        painter.setPen(QPen(kSlopeColour, 1, Qt::DashLine));
        painter.drawLine(mapping.ToPixel(x.lo, yAt(x.lo)), mapping.ToPixel(x.hi, yAt(x.hi)));
        // The x span in which the line is inside both ranges; pairing y.lo with the left end needs
        // a positive slope. With the point at (-2, -4), slope 4, x from -5 to 0 and y from -12 to
        // 0, it runs from -4 to -1 and the label sits at -1.6.
        const double shownFrom = std::max(x.lo, through.x() + (y.lo - through.y()) / slope);
        const double shownTo = std::min(x.hi, through.x() + (y.hi - through.y()) / slope);
        if (!(shownFrom < shownTo)) continue;
        const double labelAt = shownFrom + 0.8 * (shownTo - shownFrom);
        painter.setPen(kSlopeColour);
        painter.drawText(QPointF(mapping.ToPixel(labelAt, yAt(labelAt))) + QPointF(6, 4),
                         QStringLiteral("наклон %1").arg(slope));
    }
}

// Labelled at its right end, away from the small steps where the accepted
// pass and the slopes' point lie.
void PaintTolerance(QPainter& painter, const PlotMapping& mapping, double tolerance) {
    const AxisRange x = mapping.XRange();
    const QPoint from = mapping.ToPixel(x.lo, tolerance), to = mapping.ToPixel(x.hi, tolerance);
    painter.setPen(QPen(kToleranceColour, 1, Qt::DashDotLine));
    painter.drawLine(from, to);
    const QString label = QStringLiteral("точность");
    painter.setPen(kToleranceColour);
    // Text is placed by its left end, so its own width is taken off to make it finish 4 pixels
    // before the chart's right end.
    painter.drawText(QPointF(to) + QPointF(-painter.fontMetrics().horizontalAdvance(label) - 4, -3), label);
}

}  // namespace

void PaintConvergence(QPainter& painter, const PlotMapping& mapping, const ConvergencePicture& picture) {
    PaintSlopes(painter, mapping, picture);
    if (picture.Tolerance) PaintTolerance(painter, mapping, *picture.Tolerance);
    for (const MarkedLine& line : picture.Lines) PaintLine(painter, mapping, line);
}

std::optional<std::array<AxisRange, 2>> ConvergenceExtent(const ConvergencePicture& picture) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    AxisRange x{kInfinity, -kInfinity}, y{kInfinity, -kInfinity};
    for (const MarkedLine& line : picture.Lines) {
        for (const QPointF& point : line.Points) {
            x = {std::min(x.lo, point.x()), std::max(x.hi, point.x())};
            y = {std::min(y.lo, point.y()), std::max(y.hi, point.y())};
        }
    }
    // Still inverted when no line had a point; a tolerance alone makes no extent.
    if (!(x.lo <= x.hi)) return std::nullopt;
    if (picture.Tolerance) y = {std::min(y.lo, *picture.Tolerance), std::max(y.hi, *picture.Tolerance)};
    // Room for the marks and the accepted pass's ring: a twentieth of the
    // span, and at least a fifth of a decade.
    const auto padded = [](AxisRange range) {
        // A span of 6 decades gets 0.3 on either side; a single point has span 0 and gets 0.2, so
        // the range never has zero width.
        const double room = std::max(0.2, (range.hi - range.lo) / 20);
        return AxisRange{range.lo - room, range.hi + room};
    };
    return std::array{padded(x), padded(y)};
}

QString TooltipAt(const PlotMapping& mapping, const ConvergencePicture& picture, QPoint pixel) {
    QString nearest;
    // Distances stay squared: starting from 37 with a strict comparison accepts up to exactly 6
    // pixels, and on a tie the earlier point wins.
    int best = kHitPixels * kHitPixels + 1;
    for (const MarkedLine& line : picture.Lines) {
        for (std::size_t i = 0; i < line.Points.size() && i < line.Tooltips.size(); ++i) {
            const QPoint at = mapping.ToPixel(line.Points[i].x(), line.Points[i].y());
            const QPoint d = at - pixel;
            const int distance = d.x() * d.x() + d.y() * d.y();
            if (distance < best) {
                best = distance;
                nearest = line.Tooltips[i];
            }
        }
    }
    return nearest;
}

}  // namespace zevlon
