// What the convergence window's two charts draw, in log10 units, as the
// charts' overlay: each series of passes as a line through marked points
// (each mark's readout names its pass), the reference slopes, the tolerance
// and the accepted pass. The chart's own series stays empty.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

#include "chart/chart_overlay.h"
#include "chart/picture_notes.h"
#include "chart/point_store.h"

namespace zevlon {

struct MarkedLine {
    std::vector<QPointF> Points;  // log10 x, log10 y
    QColor Colour;
    std::vector<QString> Readouts;  // one a point
    QString Name;                   // in the picture's legend
    MarkerShape Shape = MarkerShape::Circle;
};

struct ConvergencePicture {
    std::vector<MarkedLine> Lines;
    std::optional<double> Tolerance;  // log10, a horizontal line
    std::optional<double> AcceptedX;  // log10, a vertical line
    // Lines of these slopes through this point (log10), across the chart.
    std::optional<QPointF> SlopesThrough;
    std::vector<int> Slopes;
};

ChartOverlay ConvergenceOverlay(const ConvergencePicture& picture, const OverlayView& view);

// The legend of what the overlay draws for `picture`: the lines with points,
// the slopes, the tolerance and the accepted pass, each only when drawn.
std::vector<LegendEntry> ConvergenceLegend(const ConvergencePicture& picture);

// What the axes must take in: every point and the tolerance, with room for
// the marks; none without points.
std::optional<Extent> ConvergenceExtent(const ConvergencePicture& picture);

}  // namespace zevlon
