// What the convergence window's two charts draw over their (empty) series, in
// log10 units: marked polylines, the reference slopes, the tolerance and the
// accepted pass. Painting only: the points come from the window.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "chart/plot_mapping.h"

class QPainter;

namespace zevlon {

enum class Mark { Circle, Square, Diamond };

struct MarkedLine {
    std::vector<QPointF> Points;  // log10 x, log10 y
    QColor Colour;
    Mark Shape = Mark::Circle;
    std::optional<QPointF> Accepted;  // ringed
    std::vector<QString> Tooltips;    // one a point
};

struct ConvergencePicture {
    std::vector<MarkedLine> Lines;
    std::optional<double> Tolerance;  // log10, a horizontal line
    // Lines of these slopes through this point (log10), across the chart.
    std::optional<QPointF> SlopesThrough;
    std::vector<int> Slopes;
};

void PaintConvergence(QPainter& painter, const PlotMapping& mapping, const ConvergencePicture& picture);

// The ranges that take in every point and the tolerance; none without points.
std::optional<std::array<AxisRange, 2>> ConvergenceExtent(const ConvergencePicture& picture);

// The tooltip of the point within a few pixels of `pixel`, or empty.
QString TooltipAt(const PlotMapping& mapping, const ConvergencePicture& picture, QPoint pixel);

}  // namespace zevlon
