// Paints a chart's overlay in floating coordinates, antialiased: the same
// shapes at any resolution and as vectors in a drawing. The mapping matches
// the series': lo and hi at the centres of the plot's first and last pixels.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <optional>

#include "chart/chart_overlay.h"

class QPainter;
class QPainterPath;

namespace zevlon {

class OverlayMapping {
public:
    OverlayMapping(const QRect& wall, AxisRange x, AxisRange y);
    QPointF ToPoint(OverlayPoint p) const;

private:
    AxisRange x_, y_;
    double left_, bottom_, xFactor_, yFactor_;
};

// The arrows and lines, under the series; the painter is clipped to the plot,
// and a vector drawing, whose writer drops that clip, gives the box its
// shapes are cut at (VectorPlotBox).
void PaintOverlayUnder(QPainter& painter, const OverlayMapping& mapping, const ChartOverlay& overlay,
                       const std::optional<QRectF>& cut = std::nullopt);
// The marked points, over the series, the same way.
void PaintOverlayMarkers(QPainter& painter, const OverlayMapping& mapping, const ChartOverlay& overlay,
                         const std::optional<QRectF>& cut = std::nullopt);
// A marker's outline of `radius` around `centre`, as the plot and a picture's
// legend draw it.
QPainterPath MarkerOutline(MarkerShape shape, QPointF centre, double radius);
// The radius the plot draws a marker at.
double MarkerRadius();

// The marker the pointer at `pointer` is on, if any.
const OverlayMarker* MarkerAt(const OverlayMapping& mapping, const ChartOverlay& overlay, QPointF pointer);

}  // namespace zevlon
