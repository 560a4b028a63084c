// Draws a series as one-pixel lines, each segment in the colour of the point
// it ends at. Consecutive points on one pixel column are reduced to the first,
// the topmost, the bottommost and the last of them, the extremes left out
// where they are the first or the last: the same pixels, and at most four
// points a column whatever the count. The mapping decides what a pixel is:
// the chart maps to device pixels. The reduction depends only on
// the pixels the points map to, so any two point lists that thin to the same
// column runs draw identically.
#pragma once

#include <QPoint>
#include <cstdint>
#include <span>
#include <vector>

#include "chart/plot_mapping.h"
#include "chart/point_ring.h"

class QPainter;

namespace zevlon {

class SeriesPainter {
public:
    // `first` then `second` are the points in list order; the painter is
    // expected to be clipped to the plot, and its coordinates to be the
    // device pixels `mapping` maps to.
    void Paint(QPainter& painter, const PlotMapping& mapping, std::span<const ChartPoint> first,
               std::span<const ChartPoint> second = {});

private:
    struct ColumnRun {
        QPoint first, last;
        int top = 0, bottom = 0;
        std::uint32_t rgb = 0;
    };

    void Visit(const PlotMapping& mapping, std::span<const ChartPoint> points);
    void StartRun(QPoint pixel, std::uint32_t rgb);
    void FlushRun();
    void Emit(QPoint pixel, std::uint32_t rgb);
    void DrawPolyline();

    QPainter* painter_ = nullptr;
    bool runOpen_ = false;
    ColumnRun run_;
    // The polyline of one colour being collected; kept between paints so
    // that painting allocates nothing once it has grown.
    std::vector<QPoint> polyline_;
    std::uint32_t polylineRgb_ = 0;
};

}  // namespace zevlon
