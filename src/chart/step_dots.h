// The points of a series drawn as dots where the view is zoomed in so
// far that its steps lie apart: a reader sees where each step landed. Only a
// store that holds every point added shows them; a thinned one would show
// dots that are not steps.
#pragma once

#include <QColor>
#include <QRect>
#include <QRectF>
#include <optional>

#include "chart/plot_mapping.h"
#include "chart/point_store.h"

class QPainter;

namespace zevlon {

// Successive points this many device pixels apart or more are told apart.
inline constexpr int kStepDotSpacing = 6;
// The dots' own colour, a dark blue that no curve has (the position is red):
// a dot reads as a step, not as a thicker piece of the curve.
inline const QColor kStepDotColour{0, 60, 200};

// Whether most successive pairs of points inside `wall` lie kStepDotSpacing
// device pixels apart or more (`mapping` maps to device pixels).
bool StepsLieApart(const PlotMapping& mapping, const QRect& wall, const PointStore& store);

// Paints a dot at every stored point inside `wall` when the steps lie apart;
// the painter's coordinates are the device pixels `mapping` maps to. A vector
// drawing, whose writer drops the painter's clip, gives the box the dots are
// cut at (VectorPlotBox).
void PaintStepDots(QPainter& painter, const PlotMapping& mapping, const QRect& wall, const PointStore& store,
                   const std::optional<QRectF>& cut = std::nullopt);

}  // namespace zevlon
