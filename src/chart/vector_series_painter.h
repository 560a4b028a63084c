// Draws a series into a vector drawing: the points at their own places in
// floating-point coordinates, not rounded to pixels, clipped to the plot.
// Consecutive points in one column of a finer grid (columnsPerPixel columns
// a pixel) are reduced to the first, the lowest and the highest (in the
// order they came) and the last of them, as the screen reduces a pixel
// column: the drawing is exact at that finer resolution and holds at most
// four points a column whatever the count.
#pragma once

#include <span>

#include "chart/plot_mapping.h"
#include "chart/point_ring.h"

class QPainter;

namespace zevlon {

// `mapping` maps to the painter's own coordinates; segments take the
// colour of the point they end at.
void PaintVectorSeries(QPainter& painter, const PlotMapping& mapping, int columnsPerPixel,
                       std::span<const ChartPoint> first, std::span<const ChartPoint> second = {});

}  // namespace zevlon
