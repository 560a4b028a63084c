/*
 * Turns a ConvergencePicture into what a chart needs: the lines and marks to draw, the matching
 * legend and the extent of the axes. The three functions read the same picture independently and
 * keep no state, so a part added to one of them usually needs its counterpart in the others.
 */
#include "ui/study/convergence_overlay.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace zevlon {
namespace {

const QColor kSlopeColour(70, 70, 70);
const QColor kToleranceColour(0, 130, 0);

OverlayPolyline Across(AxisRange x, double y0, double slope, QPointF through, const QColor& colour,
                       Qt::PenStyle style) {
    // The line passes through (through.x, y0). With that point at (-3, -6) and slope 4, x = -1
    // gives -6 + 4 * 2 = 2.
    const auto at = [&](double lx) { return OverlayPoint{lx, y0 + slope * (lx - through.x())}; };
    return {{at(x.lo), at(x.hi)}, colour, style};
}

}  // namespace

ChartOverlay ConvergenceOverlay(const ConvergencePicture& picture, const OverlayView& view) {
    ChartOverlay overlay;
    if (picture.SlopesThrough) {
        for (int slope : picture.Slopes)
            overlay.polylines.push_back(
                Across(view.x, picture.SlopesThrough->y(), slope, *picture.SlopesThrough, kSlopeColour, Qt::DashLine));
    }
    // Slope 0 makes the line horizontal, so the point given as (0, 0) has no effect on it.
    if (picture.Tolerance)
        overlay.polylines.push_back(Across(view.x, *picture.Tolerance, 0, {0, 0}, kToleranceColour, Qt::DashDotLine));
    if (picture.AcceptedX)
        overlay.polylines.push_back(
            {{{*picture.AcceptedX, view.y.lo}, {*picture.AcceptedX, view.y.hi}}, Qt::black, Qt::DotLine});
    for (const MarkedLine& line : picture.Lines) {
        OverlayPolyline polyline{{}, line.Colour, Qt::SolidLine};
        for (std::size_t i = 0; i < line.Points.size(); ++i) {
            const OverlayPoint at{line.Points[i].x(), line.Points[i].y()};
            polyline.points.push_back(at);
            // A point beyond the end of Readouts still gets its mark, with an empty readout.
            overlay.markers.push_back(
                {at, line.Colour, i < line.Readouts.size() ? line.Readouts[i] : QString(), line.Shape});
        }
        overlay.polylines.push_back(std::move(polyline));
    }
    return overlay;
}

std::vector<LegendEntry> ConvergenceLegend(const ConvergencePicture& picture) {
    std::vector<LegendEntry> legend;
    for (const MarkedLine& line : picture.Lines) {
        // The overlay draws nothing for a line without points, so an entry for it would name
        // something that is not on the chart.
        if (!line.Points.empty()) legend.push_back(LegendMarks(line.Name, line.Colour, line.Shape, Qt::SolidLine));
    }
    if (picture.SlopesThrough && !picture.Slopes.empty()) {
        QStringList slopes;
        for (int slope : picture.Slopes) slopes << QString::number(slope);
        legend.push_back(
            LegendLine(QStringLiteral("наклоны ") + slopes.join(QStringLiteral(" и ")), kSlopeColour, Qt::DashLine));
    }
    if (picture.Tolerance) legend.push_back(LegendLine(QStringLiteral("точность"), kToleranceColour, Qt::DashDotLine));
    if (picture.AcceptedX) legend.push_back(LegendLine(QStringLiteral("принятый проход"), Qt::black, Qt::DotLine));
    return legend;
}

std::optional<Extent> ConvergenceExtent(const ConvergencePicture& picture) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    Extent extent{kInfinity, -kInfinity, kInfinity, -kInfinity};
    for (const MarkedLine& line : picture.Lines) {
        for (const QPointF& point : line.Points) {
            extent = {std::min(extent.minX, point.x()), std::max(extent.maxX, point.x()),
                      std::min(extent.minY, point.y()), std::max(extent.maxY, point.y())};
        }
    }
    // Without points minX is still +infinity and maxX -infinity, so the test fails. It comes
    // before the tolerance is taken in, because a tolerance alone must not produce an extent.
    if (!(extent.minX <= extent.maxX)) return std::nullopt;
    if (picture.Tolerance)
        extent = {extent.minX, extent.maxX, std::min(extent.minY, *picture.Tolerance),
                  std::max(extent.maxY, *picture.Tolerance)};
    // Room for the marks: a twentieth of the span, and at least a fifth of a
    // decade.
    const double xRoom = std::max(0.2, (extent.maxX - extent.minX) / 20);
    const double yRoom = std::max(0.2, (extent.maxY - extent.minY) / 20);
    // A y span of 10 decades gets 0.5 on either side. A single point has span 0 and gets 0.2, so
    // the extent never collapses to zero width.
    return Extent{extent.minX - xRoom, extent.maxX + xRoom, extent.minY - yRoom, extent.maxY + yRoom};
}

}  // namespace zevlon
