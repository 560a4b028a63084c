// The aids a chart draws besides its series: the overlay its provider
// computes for the view, the curves of earlier runs, the dots at the steps,
// and the double click that names a point of the plot.
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "chart/chart_widget.h"
#include "chart/overlay_painter.h"
#include "chart/step_dots.h"
#include "chart/vector_drawing.h"

namespace zevlon {

namespace {

OverlayMapping MappingOf(const QRect& wall, AxisRange x, AxisRange y) { return OverlayMapping(wall, x, y); }

// A vector drawing's writer drops the painter's clip: its aids are cut at the plot by their geometry.
std::optional<QRectF> VectorCut(const QRect& wall, ChartWidget::Curves curves) {
    if (curves != ChartWidget::Curves::Vector) return std::nullopt;
    return VectorPlotBox(wall);
}

}  // namespace

void ChartWidget::SetOverlayProvider(OverlayProvider provider) {
    overlayProvider_ = std::move(provider);
    RefreshOverlay();
}

void ChartWidget::RefreshOverlay() {
    overlayView_.reset();
    overlay_ = {};
    update();
}

void ChartWidget::KeepEarlierCurve(const PointStore& curve, EarlierCurves::Shade shade) {
    earlier_.Keep(curve, shade);
    InvalidateLayout();
    update();
}

void ChartWidget::ClearEarlierCurves() {
    if (earlier_.Empty()) return;
    earlier_.Clear();
    InvalidateLayout();
    update();
}

void ChartWidget::SetStepDots(bool shown) {
    if (stepDots_ == shown) return;
    stepDots_ = shown;
    update();
}

double ChartWidget::RoundedAsReadout(Axis axis, double value) const {
    const Layout& layout = CurrentLayout();
    const bool bottom = axis == Axis::Bottom;
    const AxisRange range = bottom ? layout.x : layout.y;
    const double maxAbs = std::max(std::fabs(range.lo), std::fabs(range.hi));
    return TickLabelFormat(bottom ? layout.xStep : layout.yStep, maxAbs, separators_).Rounded(value);
}

// Asked once for each view, however often the chart paints it.
const ChartOverlay& ChartWidget::CurrentOverlay(const Layout& layout) const {
    static const ChartOverlay kNone;
    if (!overlayProvider_) return kNone;
    const OverlayView view{layout.x, layout.y, layout.wall.size()};
    if (overlayView_ != view) {
        overlay_ = overlayProvider_(view);
        overlayView_ = view;
    }
    return overlay_;
}

void ChartWidget::PaintOverlayUnder(QPainter& painter, const Layout& layout, Curves curves) const {
    const ChartOverlay& overlay = CurrentOverlay(layout);
    if (overlay.arrows.empty() && overlay.polylines.empty()) return;
    painter.save();
    painter.setClipRect(layout.wall);
    zevlon::PaintOverlayUnder(painter, MappingOf(layout.wall, layout.x, layout.y), overlay,
                              VectorCut(layout.wall, curves));
    painter.restore();
}

void ChartWidget::PaintOverlayOver(QPainter& painter, const Layout& layout, Curves curves) const {
    const ChartOverlay& overlay = CurrentOverlay(layout);
    if (overlay.markers.empty()) return;
    painter.save();
    painter.setClipRect(layout.wall);
    PaintOverlayMarkers(painter, MappingOf(layout.wall, layout.x, layout.y), overlay, VectorCut(layout.wall, curves));
    painter.restore();
}

std::vector<QPointF> ChartWidget::MarkerCentres(const Layout& layout) const {
    const OverlayMapping mapping = MappingOf(layout.wall, layout.x, layout.y);
    std::vector<QPointF> centres;
    for (const OverlayMarker& marker : CurrentOverlay(layout).markers) centres.push_back(mapping.ToPoint(marker.at));
    return centres;
}

const OverlayMarker* ChartWidget::MarkerUnderPointer(const Layout& layout) const {
    if (!pointer_) return nullptr;
    return MarkerAt(MappingOf(layout.wall, layout.x, layout.y), CurrentOverlay(layout), *pointer_);
}

// On the device pixels the series is drawn on, each curve with its own cells.
void ChartWidget::PaintEarlierCurves(QPainter& painter, const QRect& deviceWall, const Layout& layout) const {
    for (std::size_t i = 0; i < earlier_.Size(); ++i) {
        const PointStore& curve = earlier_.Curve(i);
        const PlotMapping mapping(deviceWall, layout.x, layout.y, curve.XLattice(), curve.YLattice());
        seriesPainter_.Paint(painter, mapping, curve.FirstPiece(), curve.SecondPiece());
    }
}

void ChartWidget::PaintStepDots(QPainter& painter, const QRect& deviceWall, const Layout& layout, Curves curves) const {
    if (!stepDots_) return;
    // Under a deep zoom the finer points are the steps themselves.
    const PointStore& store = DrawnStore();
    const PlotMapping mapping(deviceWall, layout.x, layout.y, store.XLattice(), store.YLattice());
    zevlon::PaintStepDots(painter, mapping, deviceWall, store, VectorCut(layout.wall, curves));
}

void ChartWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    const Layout& layout = CurrentLayout();
    const QPoint position = event->position().toPoint();
    if (event->button() != Qt::LeftButton || drag_ != Drag::None || !layout.wall.contains(position)) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    const PlotMapping mapping = AxisMapping(layout);
    emit PlotDoubleClicked(mapping.XAt(position.x()), mapping.YAt(position.y()));
}

}  // namespace zevlon
