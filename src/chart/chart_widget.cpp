#include "chart/chart_widget.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace zevlon {

namespace {

constexpr double kSideMargin = 0.03;  // of the width, left and right
constexpr double kEndMargin = 0.04;   // of the height, top and bottom
constexpr int kTitleGap = 4;
constexpr int kTickLength = 4;
constexpr int kLabelGap = 2;
constexpr int kHorizontalLabelSpacing = 6;
constexpr int kVerticalLabelSpacing = 2;
constexpr int kMinZoomPixels = 3;

QFont DefaultFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

// An axis over a single value still needs a width: a tenth of the value on
// either side, or 1 around zero; at the ends of the double range the width
// lies on the side that stays finite.
AxisRange Widened(double value) {
  const double half = value != 0 ? std::fabs(value) / 10 : 1;
  AxisRange range{value - half, value + half};
  if (!std::isfinite(range.hi)) range = {value - 2 * half, value};
  if (!std::isfinite(range.lo)) range = {value, value + 2 * half};
  if (!(range.lo < range.hi)) range = {value - 1, value + 1};
  return range;
}

}  // namespace

ChartWidget::ChartWidget(Thinning thinning, QWidget* parent)
    : QWidget(parent), series_(*this, thinning), titleFont_(DefaultFont(15, true)),
      labelFont_(DefaultFont(11, false)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

void ChartWidget::SetTitle(const QString& text) {
  title_ = text;
  update();
}

void ChartWidget::SetTitleFont(const QFont& font) {
  titleFont_ = font;
  update();
}

void ChartWidget::SetTitleColor(const QColor& color) {
  titleColor_ = color;
  update();
}

void ChartWidget::SetGradient(GradientStyle style, const QColor& start, const QColor& end) {
  gradientStyle_ = style;
  gradientStart_ = start;
  gradientEnd_ = end;
  update();
}

void ChartWidget::SetNumberSeparators(QChar decimal, QChar group) {
  separators_ = {decimal, group};
  update();
}

void ChartWidget::MarkForRepaint() {
  if (repaintPending_) return;
  repaintPending_ = true;
  update();
}

void ChartWidget::UndoZoom() {
  fixedRanges_.reset();
  update();
}

AxisRange ChartWidget::Range(Axis axis) const {
  const Layout layout = ComputeLayout();
  return axis == Axis::Bottom ? layout.x : layout.y;
}

std::vector<AxisTick> ChartWidget::AxisTicks(Axis axis) const {
  Layout layout = ComputeLayout();
  return axis == Axis::Bottom ? std::move(layout.xTicks) : std::move(layout.yTicks);
}

QRect ChartWidget::PlotRect() const { return ComputeLayout().wall; }

AxisRange ChartWidget::CurrentRange(Axis axis) const {
  if (fixedRanges_) return (*fixedRanges_)[axis == Axis::Bottom ? 0 : 1];
  return AutomaticRange(axis);
}

AxisRange ChartWidget::AutomaticRange(Axis axis) const {
  const PointStore& store = series_.Store();
  if (store.Empty()) return {-1, 1};
  const Extent& extent = store.Bounds();
  AxisRange range = axis == Axis::Bottom ? AxisRange{extent.minX, extent.maxX}
                                         : AxisRange{extent.minY, extent.maxY};
  if (range.lo == range.hi) range = Widened(range.lo);
  if (!(range.lo < range.hi)) range = {-1, 1};
  return range;
}

std::vector<AxisTick> ChartWidget::TicksFor(Axis axis, AxisRange range, int lengthPixels) const {
  // An empty chart shows one "0" in the middle of each axis.
  if (!IsZoomed() && series_.Store().Empty()) return {{0.0, QStringLiteral("0")}};
  const QFontMetrics metrics(labelFont_);
  if (axis == Axis::Bottom) {
    return ChooseTicks(range.lo, range.hi, lengthPixels,
                       [&](const QString& label) { return metrics.horizontalAdvance(label); },
                       kHorizontalLabelSpacing, separators_);
  }
  return ChooseTicks(range.lo, range.hi, lengthPixels,
                     [&](const QString&) { return metrics.height(); }, kVerticalLabelSpacing,
                     separators_);
}

ChartWidget::Layout ChartWidget::ComputeLayout() const {
  Layout layout;
  const int sideMargin = static_cast<int>(std::lround(kSideMargin * width()));
  const int endMargin = static_cast<int>(std::lround(kEndMargin * height()));
  QRect inner = rect().adjusted(sideMargin, endMargin, -sideMargin, -endMargin);
  if (!title_.isEmpty()) {
    const int titleHeight = QFontMetrics(titleFont_).height();
    layout.title = QRect(inner.left(), inner.top(), inner.width(), titleHeight);
    inner.setTop(inner.top() + titleHeight + kTitleGap);
  }
  const QFontMetrics labels(labelFont_);
  const int top = inner.top() + labels.height() / 2;
  const int bottom = std::max(top + 1, inner.bottom() - labels.height() - kTickLength - kLabelGap);

  // The left labels' width sets where the plot starts, so they come first.
  layout.y = CurrentRange(Axis::Left);
  layout.yTicks = TicksFor(Axis::Left, layout.y, bottom - top);
  int labelWidth = 0;
  for (const AxisTick& tick : layout.yTicks)
    labelWidth = std::max(labelWidth, labels.horizontalAdvance(tick.label));
  const int left = inner.left() + labelWidth + kTickLength + kLabelGap;
  const int right = std::max(left + 1, inner.right());

  layout.x = CurrentRange(Axis::Bottom);
  layout.xTicks = TicksFor(Axis::Bottom, layout.x, right - left);
  layout.wall = QRect(QPoint(left, top), QPoint(right, bottom));
  return layout;
}

PlotMapping ChartWidget::AxisMapping(const Layout& layout) {
  return PlotMapping(layout.wall, layout.x, layout.y, Lattice(), Lattice());
}

QImage ChartWidget::RenderToImage() const {
  return Render(series_.Store().FirstPiece(), series_.Store().SecondPiece());
}

QImage ChartWidget::RenderToImage(std::span<const ChartPoint> points) const {
  return Render(points, {});
}

QImage ChartWidget::Render(std::span<const ChartPoint> first, std::span<const ChartPoint> second) const {
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  Paint(painter, first, second);
  return image;
}

void ChartWidget::PaintPanel(QPainter& painter) const {
  Paint(painter, series_.Store().FirstPiece(), series_.Store().SecondPiece());
}

void ChartWidget::paintEvent(QPaintEvent*) {
  repaintPending_ = false;
  QPainter painter(this);
  Paint(painter, series_.Store().FirstPiece(), series_.Store().SecondPiece());
  if (drag_ == Drag::Zoom) PaintZoomRectangle(painter);
}

void ChartWidget::Paint(QPainter& painter, std::span<const ChartPoint> first,
                        std::span<const ChartPoint> second) const {
  const Layout layout = ComputeLayout();
  PaintBackground(painter);
  PaintTitle(painter, layout);
  PaintGrid(painter, layout);
  {
    const PointStore& store = series_.Store();
    const PlotMapping mapping(layout.wall, layout.x, layout.y, store.XLattice(), store.YLattice());
    painter.save();
    painter.setClipRect(layout.wall);
    seriesPainter_.Paint(painter, mapping, first, second);
    painter.restore();
  }
  PaintAxes(painter, layout);
  PaintSunkenEdge(painter);
}

void ChartWidget::PaintBackground(QPainter& painter) const {
  const QRectF area = rect();
  if (gradientStyle_ == GradientStyle::Rings) {
    const double radius = std::hypot(area.width(), area.height()) / 2;
    QRadialGradient gradient(area.center(), radius);
    gradient.setColorAt(0, gradientEnd_);
    gradient.setColorAt(1, gradientStart_);
    painter.fillRect(area, gradient);
  } else {
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, gradientStart_);
    gradient.setColorAt(1, gradientEnd_);
    painter.fillRect(area, gradient);
  }
}

void ChartWidget::PaintTitle(QPainter& painter, const Layout& layout) const {
  if (title_.isEmpty()) return;
  painter.setFont(titleFont_);
  painter.setPen(titleColor_);
  painter.drawText(layout.title, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title_);
}

void ChartWidget::PaintGrid(QPainter& painter, const Layout& layout) const {
  const PlotMapping mapping = AxisMapping(layout);
  const QRect& wall = layout.wall;
  QPen pen(Qt::gray);
  pen.setStyle(Qt::DotLine);
  pen.setCosmetic(true);
  painter.setPen(pen);
  for (const AxisTick& tick : layout.xTicks) {
    const int x = mapping.ToPixel(tick.value, layout.y.lo).x();
    if (x > wall.left() && x < wall.right()) painter.drawLine(x, wall.top() + 1, x, wall.bottom() - 1);
  }
  for (const AxisTick& tick : layout.yTicks) {
    const int y = mapping.ToPixel(layout.x.lo, tick.value).y();
    if (y > wall.top() && y < wall.bottom()) painter.drawLine(wall.left() + 1, y, wall.right() - 1, y);
  }
}

void ChartWidget::PaintAxes(QPainter& painter, const Layout& layout) const {
  const PlotMapping mapping = AxisMapping(layout);
  const QRect& wall = layout.wall;
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  // The back wall is not filled: the gradient shows through its frame.
  painter.drawRect(wall.adjusted(0, 0, -1, -1));

  painter.setFont(labelFont_);
  const QFontMetrics metrics(labelFont_);
  for (const AxisTick& tick : layout.xTicks) {
    const int x = mapping.ToPixel(tick.value, layout.y.lo).x();
    if (x < wall.left() || x > wall.right()) continue;
    painter.drawLine(x, wall.bottom() + 1, x, wall.bottom() + kTickLength);
    const int width = metrics.horizontalAdvance(tick.label);
    const QRect box(x - width / 2, wall.bottom() + kTickLength + kLabelGap, width, metrics.height());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, tick.label);
  }
  for (const AxisTick& tick : layout.yTicks) {
    const int y = mapping.ToPixel(layout.x.lo, tick.value).y();
    if (y < wall.top() || y > wall.bottom()) continue;
    painter.drawLine(wall.left() - kTickLength, y, wall.left() - 1, y);
    const int right = wall.left() - kTickLength - kLabelGap;
    const QRect box(QPoint(rect().left(), y - metrics.height() / 2),
                    QPoint(right, y - metrics.height() / 2 + metrics.height() - 1));
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, tick.label);
  }
}

void ChartWidget::PaintSunkenEdge(QPainter& painter) const {
  const QRect area = rect();
  painter.setPen(QColor(128, 128, 128));
  painter.drawLine(area.topLeft(), area.topRight());
  painter.drawLine(area.topLeft(), area.bottomLeft());
  painter.setPen(Qt::white);
  painter.drawLine(area.bottomLeft(), area.bottomRight());
  painter.drawLine(area.topRight(), area.bottomRight());
}

void ChartWidget::PaintZoomRectangle(QPainter& painter) const {
  QPen pen(Qt::black);
  pen.setStyle(Qt::DashLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(dragStart_, dragNow_).normalized());
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
  if (drag_ != Drag::None) return;
  if (event->button() == Qt::LeftButton) {
    drag_ = Drag::Zoom;
  } else if (event->button() == Qt::RightButton) {
    drag_ = Drag::Pan;
  } else {
    return;
  }
  dragStart_ = dragNow_ = event->position().toPoint();
  dragMoved_ = false;
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  if (drag_ == Drag::Pan) PanBy(position - dragNow_);
  if (position != dragStart_) dragMoved_ = true;
  dragNow_ = position;
  if (drag_ == Drag::Zoom) update();
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool zooming = drag_ == Drag::Zoom && event->button() == Qt::LeftButton;
  const bool panning = drag_ == Drag::Pan && event->button() == Qt::RightButton;
  if (!zooming && !panning) return;
  const QPoint position = event->position().toPoint();
  if (panning) PanBy(position - dragNow_);
  drag_ = Drag::None;
  if (panning && !dragMoved_ && position == dragStart_) {
    emit ContextMenuRequested(event->globalPosition().toPoint());
    return;
  }
  if (zooming) {
    const QPoint moved = position - dragStart_;
    if (moved.x() > 0 && moved.y() > 0) {
      if (moved.x() >= kMinZoomPixels && moved.y() >= kMinZoomPixels) ZoomTo(dragStart_, position);
    } else if (!moved.isNull()) {
      fixedRanges_.reset();
    }
  }
  update();
}

// A mouse's right button is handled on its release, where a click is told
// from a pan; only the keyboard's menu key comes through here.
void ChartWidget::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (event->reason() == QContextMenuEvent::Keyboard) emit ContextMenuRequested(mapToGlobal(rect().center()));
}

void ChartWidget::ZoomTo(QPoint from, QPoint to) {
  const PlotMapping mapping = AxisMapping(ComputeLayout());
  fixedRanges_ = {AxisRange{mapping.XAt(from.x()), mapping.XAt(to.x())},
                  AxisRange{mapping.YAt(to.y()), mapping.YAt(from.y())}};
}

void ChartWidget::PanBy(QPoint delta) {
  if (delta.isNull()) return;
  const PlotMapping mapping = AxisMapping(ComputeLayout());
  // Dragging moves the picture with the mouse: the ranges move the other way.
  const double dx = mapping.XAt(0) - mapping.XAt(delta.x());
  const double dy = mapping.YAt(0) - mapping.YAt(delta.y());
  const AxisRange x = mapping.XRange(), y = mapping.YRange();
  fixedRanges_ = {AxisRange{x.lo + dx, x.hi + dx}, AxisRange{y.lo + dy, y.hi + dy}};
  update();
}

}  // namespace zevlon
