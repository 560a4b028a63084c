/*
 * Turns a series into polylines in two stages. ColumnReduction walks both spans and leaves at most
 * four vertices for each run of neighbouring points that share a column and a colour.
 * PaintVectorSeries then cuts the segments between neighbouring vertices at the plot's box and
 * gathers the pieces into lines, which DrawLine strokes and empties. Flush must follow the last
 * Visit, or the final run would not reach the vertices.
 */
#include "chart/vector_series_painter.h"

#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <cmath>
#include <cstdint>
#include <vector>

#include "chart/vector_drawing.h"

namespace zevlon {

namespace {

struct Vertex {
    QPointF at;
    std::uint32_t rgb;
};

// The run of points in one column: its first and last, and the lowest and
// highest with where they came.
class ColumnReduction {
public:
    ColumnReduction(const PlotMapping& mapping, int columnsPerPixel, std::vector<Vertex>& out)
        : mapping_(mapping), columnsPerPixel_(columnsPerPixel), out_(out) {}

    // The open run carries over from one call to the next, so a column split between two spans is
    // still reduced as one.
    void Visit(std::span<const ChartPoint> points) {
        for (const ChartPoint& point : points) {
            const QPointF at = mapping_.ToPointF(point.x, point.y);
            // Rounding down keeps positions just left of zero out of column 0. With 4 columns a
            // pixel, x = 10.3 gives 41.2 and so column 41.
            const double column = std::floor(at.x() * columnsPerPixel_);
            if (open_ && column == column_ && point.rgb == rgb_) {
                ++index_;
                // Strict comparisons keep the first of several equally high or low points.
                if (at.y() < top_.y()) top_ = at, topIndex_ = index_;
                if (at.y() > bottom_.y()) bottom_ = at, bottomIndex_ = index_;
                last_ = at;
                continue;
            }
            Flush();
            open_ = true;
            column_ = column;
            rgb_ = point.rgb;
            first_ = top_ = bottom_ = last_ = at;
            index_ = topIndex_ = bottomIndex_ = 0;
        }
    }

    void Flush() {
        if (!open_) return;
        open_ = false;
        Emit(first_);
        // The extreme that came first goes out first, so the line keeps its course: heights 5, 9,
        // 2, 6 go out in that order, not as 5, 2, 9, 6.
        const bool topFirst = topIndex_ <= bottomIndex_;
        Emit(topFirst ? top_ : bottom_);
        Emit(topFirst ? bottom_ : top_);
        Emit(last_);
    }

private:
    void Emit(QPointF at) {
        // Drops a point equal to the vertex before it, even one from the previous run, so a run of
        // one point gives one vertex and not four. No colour is lost, as a segment to that point
        // would have no length.
        if (!out_.empty() && out_.back().at == at) return;
        out_.push_back({at, rgb_});
    }

    const PlotMapping& mapping_;
    int columnsPerPixel_;
    std::vector<Vertex>& out_;
    bool open_ = false;
    double column_ = 0;
    std::uint32_t rgb_ = 0;
    QPointF first_, top_, bottom_, last_;
    long long index_ = 0, topIndex_ = 0, bottomIndex_ = 0;
};

void DrawLine(QPainter& painter, std::vector<QPointF>& line, std::uint32_t rgb) {
    // A line needs two points to stroke; the buffer is emptied either way, ready for the next
    // stretch.
    if (line.size() >= 2) {
        QPen pen(QColor::fromRgb(rgb));
        pen.setWidthF(1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPolyline(line.data(), static_cast<int>(line.size()));
    }
    line.clear();
}

}  // namespace

void PaintVectorSeries(QPainter& painter, const PlotMapping& mapping, int columnsPerPixel,
                       std::span<const ChartPoint> first, std::span<const ChartPoint> second) {
    std::vector<Vertex> vertices;
    ColumnReduction reduction(mapping, columnsPerPixel, vertices);
    reduction.Visit(first);
    reduction.Visit(second);
    reduction.Flush();

    const QRectF box = VectorPlotBox(mapping.Wall());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // One polyline for each stretch of one colour that stays in the plot.
    std::vector<QPointF> line;
    std::uint32_t lineRgb = 0;
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        QPointF a = vertices[i - 1].at, b = vertices[i].at;
        const std::uint32_t rgb = vertices[i].rgb;
        if (!ClipSegment(box, a, b)) {
            DrawLine(painter, line, lineRgb);
            continue;
        }
        // A segment that enters the plot, or changes colour, starts a line.
        if (line.empty() || rgb != lineRgb || line.back() != a) {
            DrawLine(painter, line, lineRgb);
            // At a colour change this repeats the point where the old line ended, so the two lines
            // meet without a gap.
            line.push_back(a);
        }
        line.push_back(b);
        lineRgb = rgb;
    }
    // The loop strokes a line only when the next one starts or a segment falls outside, so the
    // last one is still waiting here.
    DrawLine(painter, line, lineRgb);
    painter.restore();
}

}  // namespace zevlon
