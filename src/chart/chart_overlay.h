// What a chart can draw over its plot besides its series, in data
// coordinates: lines, arrows and marked points with a text for the pointer
// readout. The chart knows nothing of what they mean; whoever sets a
// provider computes them for the view the chart shows.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "chart/plot_mapping.h"

namespace zevlon {

struct OverlayPoint {
    double x = 0, y = 0;
};

struct OverlayPolyline {
    std::vector<OverlayPoint> points;
    QColor colour;
    Qt::PenStyle style = Qt::SolidLine;
};

struct OverlayArrow {
    OverlayPoint tail, head;
};

// The outline of a marked point: series of marks differ by shape as well as
// colour, so a picture printed in grey still tells them apart.
enum class MarkerShape { Circle, Square, Triangle, Diamond };

// A marked point: a small ring; while the pointer is on it, the readout shows
// `readout` in place of the coordinates.
struct OverlayMarker {
    OverlayPoint at;
    QColor colour;
    QString readout;
    MarkerShape shape = MarkerShape::Circle;
};

struct ChartOverlay {
    // Drawn under the series: the arrows first, then the lines.
    std::vector<OverlayArrow> arrows;
    QColor arrowColour;
    std::vector<OverlayPolyline> polylines;
    // Drawn over the series.
    std::vector<OverlayMarker> markers;

    bool Empty() const { return arrows.empty() && polylines.empty() && markers.empty(); }
};

// The view an overlay is computed for: the axes' ranges and the plot's size
// in pixels.
struct OverlayView {
    AxisRange x, y;
    QSize plotPixels;
    bool operator==(const OverlayView&) const = default;
};

using OverlayProvider = std::function<ChartOverlay(const OverlayView&)>;

}  // namespace zevlon
