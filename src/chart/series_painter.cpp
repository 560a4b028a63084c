#include "chart/series_painter.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace zevlon {

void SeriesPainter::Paint(QPainter& painter, const PlotMapping& mapping, std::span<const ChartPoint> first,
                          std::span<const ChartPoint> second) {
    painter_ = &painter;
    runOpen_ = false;
    polyline_.clear();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    Visit(mapping, first);
    Visit(mapping, second);
    if (runOpen_) FlushRun();
    DrawPolyline();
    painter.restore();
    painter_ = nullptr;
}

void SeriesPainter::Visit(const PlotMapping& mapping, std::span<const ChartPoint> points) {
    for (const ChartPoint& point : points) {
        const QPoint pixel = mapping.ToPixel(point.x, point.y);
        if (runOpen_ && pixel.x() == run_.first.x() && point.rgb == run_.rgb) {
            run_.top = std::min(run_.top, pixel.y());
            run_.bottom = std::max(run_.bottom, pixel.y());
            run_.last = pixel;
            continue;
        }
        if (runOpen_) FlushRun();
        StartRun(pixel, point.rgb);
    }
}

void SeriesPainter::StartRun(QPoint pixel, std::uint32_t rgb) {
    run_ = {pixel, pixel, pixel.y(), pixel.y(), rgb};
    runOpen_ = true;
}

// The fixed order first, top, bottom, last covers the column from top to
// bottom exactly as the points between them did, in whatever order they came.
// An extreme equal to the first or the last vertex adds no pixel: a vertex
// equal to its neighbour is dropped anyway, and a top that is also the last
// vertex is reached by the rise from the bottom. That rise starts on a turn
// (the line came down to the bottom), which is what draws the bottom pixel,
// so the top stays when the first vertex is the bottom: the line may then
// come in from the side, with no turn there.
void SeriesPainter::FlushRun() {
    const int column = run_.first.x();
    const bool topIsLast = run_.top == run_.last.y() && run_.first.y() != run_.bottom;
    Emit(run_.first, run_.rgb);
    if (!topIsLast) Emit(QPoint(column, run_.top), run_.rgb);
    Emit(QPoint(column, run_.bottom), run_.rgb);
    Emit(run_.last, run_.rgb);
    runOpen_ = false;
}

void SeriesPainter::Emit(QPoint pixel, std::uint32_t rgb) {
    // A segment of no length draws nothing, in any colour.
    if (!polyline_.empty() && polyline_.back() == pixel) return;
    if (!polyline_.empty() && rgb != polylineRgb_) {
        const QPoint joint = polyline_.back();
        DrawPolyline();
        polyline_.clear();
        polyline_.push_back(joint);
    }
    polylineRgb_ = rgb;
    polyline_.push_back(pixel);
}

void SeriesPainter::DrawPolyline() {
    // The first point of a series has no segment: one point draws nothing.
    if (polyline_.size() < 2) return;
    QPen pen(QColor::fromRgb(polylineRgb_));
    pen.setWidth(1);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(pen);
    painter_->drawPolyline(polyline_.data(), static_cast<int>(polyline_.size()));
}

}  // namespace zevlon
