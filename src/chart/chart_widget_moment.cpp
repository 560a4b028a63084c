// One moment of the run marked on a chart: a ring on the curve where the
// moment lies and its values in a box of their own, and what a caller needs
// to find the moment under the pointer (the data there and the scales).
#include <QPainter>
#include <cmath>

#include "chart/chart_widget.h"
#include "chart/overlay_painter.h"
#include "chart/pointer_readout.h"

namespace zevlon {

namespace {

constexpr double kRingRadius = 5;

}  // namespace

void ChartWidget::SetAxisNames(const QString& x, const QString& y) {
    xName_ = x;
    yName_ = y;
    update();
}

void ChartWidget::SetMoment(std::optional<OverlayPoint> at, const QString& readout) {
    const QRegion before = MovingArea();
    moment_ = at;
    momentReadout_ = readout;
    update(before | MovingArea());
}

QRegion ChartWidget::MovingArea() const {
    const Layout& layout = CurrentLayout();
    const QPoint pointer = pointer_ ? pointer_->toPoint() : QPoint(-1, -1);
    const QFontMetrics metrics(labelFont_);
    const auto textSize = [&](const QString& text) { return QSize(metrics.horizontalAdvance(text), metrics.height()); };
    // A pixel or two beyond each shape: antialiasing and the pens' width.
    constexpr int kBorder = 3;
    QRegion area;
    if (const QString text = PointerReadout(); !text.isEmpty())
        area |= PointerReadoutBox(layout.wall, textSize(text), pointer).adjusted(-kBorder, -kBorder, kBorder, kBorder);
    if (const QString text = MomentReadout(); !text.isEmpty())
        area |= MomentReadoutBox(layout.wall, textSize(text), pointer).adjusted(-kBorder, -kBorder, kBorder, kBorder);
    if (moment_) {
        const QPointF at = OverlayMapping(layout.wall, layout.x, layout.y).ToPoint(*moment_);
        const double reach = kRingRadius + 3 + kBorder + 2;
        area |= QRectF(at - QPointF(reach, reach), at + QPointF(reach, reach)).toAlignedRect() & layout.wall;
    }
    return area;
}

// The panel painted once whole, without what moves, at the screen's pixels;
// the painter is clipped to what is repainted.
void ChartWidget::PaintFromPanel(QPainter& painter) const {
    const double ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    if (!panelValid_ || panel_.size() != pixels || panel_.devicePixelRatio() != ratio) {
        panel_ = QPixmap(pixels);
        panel_.setDevicePixelRatio(ratio);
        QPainter panelPainter(&panel_);
        Paint(panelPainter, DrawnStore().FirstPiece(), DrawnStore().SecondPiece(), Curves::AsOnScreen, false);
        panelValid_ = true;
    }
    painter.drawPixmap(0, 0, panel_);
}

std::optional<OverlayPoint> ChartWidget::PointerData() const {
    if (!pointer_) return std::nullopt;
    const PlotMapping mapping = AxisMapping(CurrentLayout());
    return OverlayPoint{mapping.XAt(pointer_->x()), mapping.YAt(pointer_->y())};
}

OverlayPoint ChartWidget::PixelsPerUnit() const {
    const Layout& layout = CurrentLayout();
    const auto scale = [](AxisRange range, int pixels) {
        return range.hi > range.lo ? (pixels - 1) / (range.hi - range.lo) : 0.0;
    };
    return {scale(layout.x, layout.wall.width()), scale(layout.y, layout.wall.height())};
}

// A ring with a cross in it, black edged in white: seen on either chart's
// background and on both curves' colours.
void ChartWidget::PaintMoment(QPainter& painter, const Layout& layout) const {
    if (!moment_) return;
    const QPointF at = OverlayMapping(layout.wall, layout.x, layout.y).ToPoint(*moment_);
    painter.save();
    painter.setClipRect(layout.wall);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    for (const QPen& pen : {QPen(Qt::white, 4), QPen(Qt::black, 2)}) {
        painter.setPen(pen);
        painter.drawEllipse(at, kRingRadius, kRingRadius);
        painter.drawLine(at - QPointF(kRingRadius + 3, 0), at + QPointF(kRingRadius + 3, 0));
        painter.drawLine(at - QPointF(0, kRingRadius + 3), at + QPointF(0, kRingRadius + 3));
    }
    painter.restore();
}

void ChartWidget::PaintMomentReadout(QPainter& painter) const {
    const QString text = MomentReadout();
    if (text.isEmpty()) return;
    const QFontMetrics metrics(labelFont_);
    const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
    const QPoint pointer = pointer_ ? pointer_->toPoint() : QPoint(-1, -1);
    zevlon::PaintPointerReadout(painter, MomentReadoutBox(CurrentLayout().wall, textSize, pointer), text, labelFont_);
}

}  // namespace zevlon
