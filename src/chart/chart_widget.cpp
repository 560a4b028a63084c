/*
 * Draws a chart with its axes and turns mouse drags into zooming and panning. Painting, pointer
 * readout and drags share one cached layout, which holds the plot's rectangle, the axis ranges and
 * the ticks and is computed when first asked for. Code that changes what the layout depends on
 * must call InvalidateLayout, or the old ranges and ticks stay in use. Ranges come from
 * fixedRanges_ after a zoom or pan and otherwise from the data. Paint stacks the panel for the
 * screen, images and vector drawings alike; paintEvent then adds what belongs to the screen.
 */
#include "chart/chart_widget.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "chart/pointer_readout.h"
#include "chart/vector_drawing.h"
#include "chart/vector_series_painter.h"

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
constexpr QSize kLayoutSize(400, 250);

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
    // A value of 50 gives 45 to 55, and 0 gives -1 to 1.
    const double half = value != 0 ? std::fabs(value) / 10 : 1;
    AxisRange range{value - half, value + half};
    if (!std::isfinite(range.hi)) range = {value - 2 * half, value};
    if (!std::isfinite(range.lo)) range = {value, value + 2 * half};
    // A tenth of the smallest denormal rounds to zero and leaves lo equal to hi, so such a value
    // gets a width of 1 on either side.
    if (!(range.lo < range.hi)) range = {value - 1, value + 1};
    return range;
}

}  // namespace

ChartWidget::ChartWidget(Thinning thinning, QWidget* parent)
    : QWidget(parent),
      series_(thinning, [this] { StoreChanged(); }),
      titleFont_(DefaultFont(15, true)),
      labelFont_(DefaultFont(11, false)) {
    // Qt does not clear the widget before a paint event with this attribute, so painting has to
    // cover the whole requested area; the gradient in PaintBackground does so for a full repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and the readout follows
    // the pointer with none held.
    setMouseTracking(true);
}

QSize ChartWidget::sizeHint() const { return kLayoutSize; }

QSize ChartWidget::minimumSizeHint() const { return kLayoutSize / 2; }

// The setters skip a value the chart already has, as Qt's own widgets do: a
// window that sets its charts again (on every change of the regional
// settings) costs no relayout and no repaint.
void ChartWidget::SetTitle(const QString& text) {
    if (text == title_) return;
    title_ = text;
    // The height of the title's font, and whether there is a title at all, decide where the plot
    // begins.
    InvalidateLayout();
    update();
}

void ChartWidget::SetTitleFont(const QFont& font) {
    if (font == titleFont_) return;
    titleFont_ = font;
    InvalidateLayout();
    update();
}

void ChartWidget::SetTitleColor(const QColor& color) {
    if (color == titleColor_) return;
    titleColor_ = color;
    // A colour moves nothing, so the cached layout stays.
    update();
}

void ChartWidget::SetGradient(GradientStyle style, const QColor& start, const QColor& end) {
    if (style == gradientStyle_ && start == gradientStart_ && end == gradientEnd_) return;
    gradientStyle_ = style;
    gradientStart_ = start;
    gradientEnd_ = end;
    update();
}

void ChartWidget::SetNumberSeparators(QChar decimal, QChar group) {
    const NumberSeparators separators{decimal, group};
    if (separators == separators_) return;
    separators_ = separators;
    InvalidateLayout();
    // An overlay's texts may hold numbers too.
    RefreshOverlay();
}

void ChartWidget::SetDecadeAxes(bool decades) {
    // The stored points are not converted: their values are taken as powers of ten, so a value of
    // -3 is labelled as 10^-3. The flag changes the choice of ticks and the readout's text.
    decades_ = decades;
    InvalidateLayout();
    update();
}

void ChartWidget::SetExtraExtent(std::optional<Extent> extent) {
    extraExtent_ = extent;
    // The extent counts like data in AutomaticRange, so it takes the same path as a change of the
    // points. While the ranges are fixed it does not move them.
    StoreChanged();
}

void ChartWidget::StoreChanged() {
    // New points can move the automatic ranges, and with them the ticks and the width of the
    // labels beside the plot.
    InvalidateLayout();
    detail_.Reset();
    MarkForRepaint();
}

void ChartWidget::MarkForRepaint() {
    // Many changes between two paint events ask for one update; paintEvent clears the flag.
    if (repaintPending_) return;
    repaintPending_ = true;
    update();
}

void ChartWidget::UndoZoom() {
    fixedRanges_.reset();
    InvalidateLayout();
    update();
}

// Reads the layout rather than CurrentRange, so a caller gets the very range the ticks and the
// plot were computed with.
AxisRange ChartWidget::Range(Axis axis) const {
    const Layout& layout = CurrentLayout();
    return axis == Axis::Bottom ? layout.x : layout.y;
}

std::vector<AxisTick> ChartWidget::AxisTicks(Axis axis) const {
    const Layout& layout = CurrentLayout();
    return axis == Axis::Bottom ? layout.xTicks : layout.yTicks;
}

QRect ChartWidget::PlotRect() const { return CurrentLayout().wall; }

// A hidden widget is resized without a resize event, so the size is part
// of what the layout is kept for.
const ChartWidget::Layout& ChartWidget::CurrentLayout() const {
    if (!layoutValid_ || layoutSize_ != size()) {
        // The cache is overwritten in place: a reference obtained earlier shows the new contents
        // after this, so take values out of it before a step that invalidates the layout.
        layout_ = ComputeLayout();
        layoutSize_ = size();
        layoutValid_ = true;
    }
    return layout_;
}

AxisRange ChartWidget::CurrentRange(Axis axis) const {
    // Both axes are fixed together, x at index 0 and y at index 1.
    if (fixedRanges_) return (*fixedRanges_)[axis == Axis::Bottom ? 0 : 1];
    return AutomaticRange(axis);
}

// Joins the bounds of the earlier curves, the current points and the extra extent, leaving out
// whichever is absent. With none of them the axis runs from -1 to 1.
AxisRange ChartWidget::AutomaticRange(Axis axis) const {
    const PointStore& store = series_.Store();
    std::optional<Extent> all = earlier_.Bounds();
    if (!store.Empty()) all = all ? Union(*all, store.Bounds()) : store.Bounds();
    if (extraExtent_) all = all ? Union(*all, *extraExtent_) : *extraExtent_;
    if (!all) return {-1, 1};
    const Extent& extent = *all;
    AxisRange range = axis == Axis::Bottom ? AxisRange{extent.minX, extent.maxX} : AxisRange{extent.minY, extent.maxY};
    if (range.lo == range.hi) range = Widened(range.lo);
    // Also catches bounds that are not a number, since any comparison with them is false.
    if (!(range.lo < range.hi)) range = {-1, 1};
    return range;
}

std::vector<AxisTick> ChartWidget::TicksFor(Axis axis, AxisRange range, int lengthPixels, double& step) const {
    const QFontMetrics metrics(labelFont_);
    // Both functions take the same parameters, so one call below serves either kind of axis.
    const auto choose = decades_ ? ChooseDecadeTicks : ChooseTicks;
    std::vector<AxisTick> ticks;
    if (axis == Axis::Bottom) {
        ticks = choose(
            range.lo, range.hi, lengthPixels, [&](const QString& label) { return metrics.horizontalAdvance(label); },
            kHorizontalLabelSpacing, separators_, &step);
    } else {
        // On the vertical axis labels stack by their height, which is the font's and does not
        // depend on the text.
        ticks = choose(
            range.lo, range.hi, lengthPixels, [&](const QString&) { return metrics.height(); }, kVerticalLabelSpacing,
            separators_, &step);
    }
    // An empty chart shows one "0" in the middle of each axis; the step
    // still gives the pointer readout its precision.
    if (!IsZoomed() && series_.Store().Empty() && earlier_.Empty() && !extraExtent_)
        return {{0.0, QStringLiteral("0")}};
    return ticks;
}

// Works from the outside in: margins, title, the top and bottom of the plot, the left axis, and
// last the bottom axis. The order matters, since the number of left ticks needs the plot's height,
// and the plot's width needs the left labels. At 400 by 250 the margins are 12 and 10 pixels.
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
    // The topmost left label is centred on its tick and may stand half its height above the plot.
    // With labels 14 pixels high and no title, at 400 by 250, top is 10 + 7 = 17 and bottom is 239
    // - 14 - 4 - 2 = 219.
    const int top = inner.top() + labels.height() / 2;
    const int bottom = std::max(top + 1, inner.bottom() - labels.height() - kTickLength - kLabelGap);

    // The left labels' width sets where the plot starts, so they come first.
    layout.y = CurrentRange(Axis::Left);
    layout.yTicks = TicksFor(Axis::Left, layout.y, bottom - top, layout.yStep);
    int labelWidth = 0;
    for (const AxisTick& tick : layout.yTicks) labelWidth = std::max(labelWidth, labels.horizontalAdvance(tick.label));
    const int left = inner.left() + labelWidth + kTickLength + kLabelGap;
    // A chart too narrow for its labels still gets a plot with left before right, as the height
    // does through bottom.
    const int right = std::max(left + 1, inner.right());

    layout.x = CurrentRange(Axis::Bottom);
    layout.xTicks = TicksFor(Axis::Bottom, layout.x, right - left, layout.xStep);
    // A QRect built from two corners includes both, so right and bottom are the plot's last
    // pixels.
    layout.wall = QRect(QPoint(left, top), QPoint(right, bottom));
    return layout;
}

// Maps in the widget's own pixels from the plot and the ranges alone, without the store's lattices
// that PaintSeries passes. Grid, ticks, drags and readout all use it, so they agree on where a
// value lies.
PlotMapping ChartWidget::AxisMapping(const Layout& layout) {
    return PlotMapping(layout.wall, layout.x, layout.y, Lattice(), Lattice());
}

QImage ChartWidget::RenderToImage(double devicePixelRatio) const {
    return Render(DrawnStore().FirstPiece(), DrawnStore().SecondPiece(), EffectiveRatio(devicePixelRatio));
}

// The given points replace the current series, but the axes still come from the widget's layout:
// points outside its ranges do not widen them.
QImage ChartWidget::RenderToImage(std::span<const ChartPoint> points, double devicePixelRatio) const {
    return Render(points, {}, EffectiveRatio(devicePixelRatio));
}

double ChartWidget::EffectiveRatio(double devicePixelRatio) const {
    // Zero or a negative ratio stands for the widget's own.
    return devicePixelRatio > 0 ? devicePixelRatio : devicePixelRatioF();
}

QImage ChartWidget::Render(std::span<const ChartPoint> first, std::span<const ChartPoint> second,
                           double devicePixelRatio) const {
    // Rounded up so that a broken ratio does not cut the last column or row: 401 pixels at 1.25
    // are 501.25 and become 502.
    const QSize pixels(static_cast<int>(std::ceil(width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_RGB32);
    // Set before the painter is opened, so that Paint can go on working in the widget's
    // coordinates whatever the image's size in pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    Paint(painter, first, second);
    return image;
}

void ChartWidget::PaintPanel(QPainter& painter, Curves curves) const {
    Paint(painter, DrawnStore().FirstPiece(), DrawnStore().SecondPiece(), curves);
}

void ChartWidget::paintEvent(QPaintEvent* event) {
    // Cleared before painting, so a change that arrives from here on can ask for another repaint.
    repaintPending_ = false;
    QPainter painter(this);
    // A request for the whole widget paints everything afresh and marks the kept panel as out of
    // date. A smaller one, such as TrackPointer makes, goes through PaintFromPanel.
    if (event->region() == QRegion(rect())) {
        panelValid_ = false;
        Paint(painter, DrawnStore().FirstPiece(), DrawnStore().SecondPiece(), Curves::AsOnScreen, false);
    } else {
        PaintFromPanel(painter);
    }
    // Both ways above come here, which is why the full one tells Paint to leave the moment out. On
    // the screen it therefore lies over the legend and the axes, while Paint itself puts it
    // beneath them.
    PaintMoment(painter, CurrentLayout());
    if (drag_ == Drag::Zoom) PaintZoomRectangle(painter);
    PaintDetailNote(painter);
    PaintPointerReadout(painter);
    PaintMomentReadout(painter);
    if (hasFocus()) PaintFocusFrame(painter);
    // Whatever changed the picture may have taken the view past the cells.
    ScheduleDetailCheck();
}

// Inside the sunken edge, in the palette's highlight colour; only on the
// screen, never in a picture of the panel.
void ChartWidget::PaintFocusFrame(QPainter& painter) const {
    // Two pixels wide and centred two pixels in, the frame covers the band from 1 to 3 pixels and
    // leaves the outermost line, the sunken edge, visible.
    QPen pen(palette().color(QPalette::Highlight), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
}

void ChartWidget::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void ChartWidget::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

// The order of the calls is the order of stacking: the grid and the overlay's lines lie under the
// curves, its markers over them, and the axes come late so that no curve covers the plot's frame.
void ChartWidget::Paint(QPainter& painter, std::span<const ChartPoint> first, std::span<const ChartPoint> second,
                        Curves curves, bool moment) const {
    const Layout& layout = CurrentLayout();
    PaintBackground(painter);
    PaintTitle(painter, layout);
    PaintGrid(painter, layout, curves);
    PaintOverlayUnder(painter, layout, curves);
    if (curves == Curves::Vector) {
        PaintVectorCurves(painter, layout, first, second);
    } else {
        PaintSeries(painter, layout, first, second);
    }
    PaintOverlayOver(painter, layout, curves);
    if (moment) PaintMoment(painter, layout);
    PaintLegend(painter, layout);
    PaintAxes(painter, layout);
    PaintSunkenEdge(painter);
}

// The curve goes on the device's own pixels: on a screen of two device
// pixels a pixel it is one device pixel wide and moves by device pixels,
// not in steps of two. Lo and hi map to the device pixels where the plot's
// first and last pixels begin, and the store's cells are fine enough for
// any plot of up to PointStore::kResolution device pixels.
void ChartWidget::PaintSeries(QPainter& painter, const Layout& layout, std::span<const ChartPoint> first,
                              std::span<const ChartPoint> second) const {
    const double ratio = painter.device()->devicePixelRatioF();
    // Each edge is rounded by itself: at a ratio of 1.5 a left edge at 41 falls on 61.5 and
    // becomes device pixel 62.
    const auto device = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
    const QRect& wall = layout.wall;
    const QRect deviceWall(QPoint(device(wall.left()), device(wall.top())),
                           QPoint(device(wall.right()), device(wall.bottom())));
    const PointStore& store = DrawnStore();
    const PlotMapping mapping(deviceWall, layout.x, layout.y, store.XLattice(), store.YLattice());
    painter.save();
    // The clip is given in widget coordinates, so it has to be set before the scaling. The scaling
    // is combined with the painter's transform instead of replacing it, which keeps a shift the
    // caller has made.
    painter.setClipRect(wall);
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio), true);
    PaintEarlierCurves(painter, deviceWall, layout);
    seriesPainter_.Paint(painter, mapping, first, second);
    PaintStepDots(painter, deviceWall, layout);
    painter.restore();
}

// A vector drawing's curves: the earlier runs' and the series' points at
// their own places, and the step dots as the screen shows them.
void ChartWidget::PaintVectorCurves(QPainter& painter, const Layout& layout, std::span<const ChartPoint> first,
                                    std::span<const ChartPoint> second) const {
    const PlotMapping mapping = AxisMapping(layout);
    // The earlier curves go first, so the current series lies over them.
    for (std::size_t i = 0; i < earlier_.Size(); ++i) {
        const PointStore& curve = earlier_.Curve(i);
        PaintVectorSeries(painter, mapping, kVectorColumnsPerPixel, curve.FirstPiece(), curve.SecondPiece());
    }
    PaintVectorSeries(painter, mapping, kVectorColumnsPerPixel, first, second);
    PaintStepDots(painter, layout.wall, layout, Curves::Vector);
}

void ChartWidget::PaintBackground(QPainter& painter) const {
    const QRectF area = rect();
    if (gradientStyle_ == GradientStyle::Rings) {
        // Half the diagonal reaches exactly into the corners, so the start colour arrives there
        // and the end colour sits in the centre. A 400 by 250 chart has a radius of about 236.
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
    // A title wider than a narrow chart is drawn smaller, a gap clear of
    // each edge, rather than cut at both; the band keeps its height, so the
    // plot does not move.
    QFont font = titleFont_;
    const int room = layout.title.width() - 2 * kTitleGap;
    const int advance = QFontMetrics(font).horizontalAdvance(title_);
    // A title 460 pixels wide in a band of 376 has 368 to fill, a factor of 0.8 that turns 15
    // pixels into 12. One between 368 and 376 wide still fits and keeps its size.
    if (advance > layout.title.width() && room > 0) {
        const double shrink = static_cast<double>(room) / advance;
        // A font set in points reports a pixel size of -1, so its point size is scaled instead.
        // Either size stops at 1, since Qt does not accept zero.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * shrink)));
        else
            font.setPointSizeF(std::max(1.0, font.pointSizeF() * shrink));
    }
    painter.setFont(font);
    painter.setPen(titleColor_);
    painter.drawText(layout.title, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title_);
}

void ChartWidget::PaintGrid(QPainter& painter, const Layout& layout, Curves curves) const {
    const PlotMapping mapping = AxisMapping(layout);
    const QRect& wall = layout.wall;
    QPen pen(Qt::gray);
    pen.setStyle(Qt::DotLine);
    // A cosmetic pen keeps its width under any scaling of the painter.
    pen.setCosmetic(true);
    painter.setPen(curves == Curves::Vector ? WithScreenDashes(pen) : pen);
    for (const AxisTick& tick : layout.xTicks) {
        // Just the x of the result is used; the y passed in is any value within the range.
        const int x = mapping.ToPixel(tick.value, layout.y.lo).x();
        // A line on the plot's edge would run along the frame, so ticks there get none, and the
        // others stop a pixel short of it.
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
    // An outline drawn with a one pixel pen reaches one pixel beyond the rectangle's width and
    // height, hence the rectangle smaller by one below.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // The back wall is not filled: the gradient shows through its frame.
    painter.drawRect(wall.adjusted(0, 0, -1, -1));

    painter.setFont(labelFont_);
    const QFontMetrics metrics(labelFont_);
    for (const AxisTick& tick : layout.xTicks) {
        const int x = mapping.ToPixel(tick.value, layout.y.lo).x();
        // Unlike in the grid, a tick right on the plot's edge counts here and keeps its mark and
        // label.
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
        // The box begins at the widget's edge, not at the widest label, and the text is aligned to
        // its right end, so the labels line up beside their ticks. The last row is at top + height
        // - 1 because the corners are inclusive.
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
    // The white lines come second and so take the two corners they share with the grey ones.
    painter.setPen(Qt::white);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.topRight(), area.bottomRight());
}

void ChartWidget::PaintZoomRectangle(QPainter& painter) const {
    QPen pen(Qt::black);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The drag may go up or left, which would give a rectangle of negative size without
    // normalizing.
    painter.drawRect(QRect(dragStart_, dragNow_).normalized());
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
    // One drag at a time: a second button pressed meanwhile is ignored until the first is
    // released.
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
    // While a button is held the position passed lies outside the plot, which hides the readout
    // for the length of a drag.
    TrackPointer(event->buttons() == Qt::NoButton ? event->position() : QPointF(-1, -1));
    const QPoint position = event->position().toPoint();
    // Panning goes by the step since the last event, so dragNow_ must be updated after this and
    // not before.
    if (drag_ == Drag::Pan) PanBy(position - dragNow_);
    // Stays set when the pointer comes back to where it started, so such a pan does not count as a
    // click.
    if (position != dragStart_) dragMoved_ = true;
    dragNow_ = position;
    if (drag_ == Drag::Zoom) update();
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Just the button that began the drag ends it.
    const bool zooming = drag_ == Drag::Zoom && event->button() == Qt::LeftButton;
    const bool panning = drag_ == Drag::Pan && event->button() == Qt::RightButton;
    if (!zooming && !panning) return;
    const QPoint position = event->position().toPoint();
    if (panning) PanBy(position - dragNow_);
    // Reset before the signal goes out, so a menu opened in answer to it does not find a drag
    // still in progress.
    drag_ = Drag::None;
    if (panning && !dragMoved_ && position == dragStart_) {
        emit ContextMenuRequested(event->globalPosition().toPoint());
        return;
    }
    if (zooming) {
        const QPoint moved = position - dragStart_;
        // Down and to the right zooms in, from 3 pixels each way: a move of (40, 2) changes
        // nothing. Any other direction, such as (-5, 10) or (40, 0), returns to the automatic
        // ranges, and a click without movement leaves them as they are.
        if (moved.x() > 0 && moved.y() > 0) {
            if (moved.x() >= kMinZoomPixels && moved.y() >= kMinZoomPixels) ZoomTo(dragStart_, position);
        } else if (!moved.isNull()) {
            fixedRanges_.reset();
        }
    }
    InvalidateLayout();
    // Needed even when the ranges stay the same, to take the zoom rectangle off the screen.
    update();
}

// A mouse's right button is handled on its release, where a click is told
// from a pan; only the keyboard's menu key comes through here.
void ChartWidget::contextMenuEvent(QContextMenuEvent* event) {
    // Accepted in either case, so Qt does not pass the event on to the parent widget.
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard) emit ContextMenuRequested(mapToGlobal(rect().center()));
}

void ChartWidget::ZoomTo(QPoint from, QPoint to) {
    const PlotMapping mapping = AxisMapping(CurrentLayout());
    // Expects `from` above and left of `to`. Pixel rows count downwards, so the lower edge gives y
    // its low end.
    fixedRanges_ = {AxisRange{mapping.XAt(from.x()), mapping.XAt(to.x())},
                    AxisRange{mapping.YAt(to.y()), mapping.YAt(from.y())}};
    InvalidateLayout();
}

void ChartWidget::PanBy(QPoint delta) {
    if (delta.isNull()) return;
    const PlotMapping mapping = AxisMapping(CurrentLayout());
    // Dragging moves the picture with the mouse: the ranges move the other way.
    const double dx = mapping.XAt(0) - mapping.XAt(delta.x());
    // With half a unit to a pixel, a drag of 20 pixels to the right turns an x range of 0 to 100
    // into -10 to 90. Dragging down raises the y range in the same way.
    const double dy = mapping.YAt(0) - mapping.YAt(delta.y());
    const AxisRange x = mapping.XRange(), y = mapping.YRange();
    // A pan fixes both axes even if they were automatic before, so new points no longer move them
    // until the zoom is undone.
    fixedRanges_ = {AxisRange{x.lo + dx, x.hi + dx}, AxisRange{y.lo + dy, y.hi + dy}};
    InvalidateLayout();
    update();
}

// --- the pointer readout -------------------------------------------------------

void ChartWidget::TrackPointer(QPointF position) {
    std::optional<QPointF> over;
    if (CurrentLayout().wall.contains(position.toPoint())) over = position;
    // Moves that stay outside the plot end here, without a repaint or a signal.
    if (over == pointer_) return;
    // Taken before pointer_ changes and again after it, so that the repaint both clears the old
    // place and covers the new one.
    const QRegion before = MovingArea();
    pointer_ = over;
    update(before | MovingArea());
    if (over) emit PointerMoved();
}

void ChartWidget::leaveEvent(QEvent* event) {
    // No move event comes once the pointer has left the widget, so the readout is taken away here.
    TrackPointer(QPointF(-1, -1));
    QWidget::leaveEvent(event);
}

QString ChartWidget::PointerReadout() const {
    if (!pointer_) return {};
    const Layout& layout = CurrentLayout();
    // A marker under the pointer comes first, with its own text instead of coordinates, on either
    // kind of axis.
    if (const OverlayMarker* marker = MarkerUnderPointer(layout)) return marker->readout;
    const PlotMapping mapping = AxisMapping(layout);
    // ChooseTicks gives its label format the same step and largest absolute value, so the
    // readout's formats start from what the ticks' do.
    const double maxAbsX = std::max(std::fabs(layout.x.lo), std::fabs(layout.x.hi));
    const double maxAbsY = std::max(std::fabs(layout.y.lo), std::fabs(layout.y.hi));
    if (decades_) {
        // Three digits after the first: a pixel is a small part of a decade.
        return QStringLiteral("x = %1; y = %2")
            .arg(DecadeLabel(mapping.XAt(pointer_->x()), 3, separators_),
                 DecadeLabel(mapping.YAt(pointer_->y()), 3, separators_));
    }
    return PointerReadoutText(mapping.XAt(pointer_->x()), mapping.YAt(pointer_->y()),
                              TickLabelFormat(layout.xStep, maxAbsX, separators_),
                              TickLabelFormat(layout.yStep, maxAbsY, separators_), xName_, yName_);
}

void ChartWidget::PaintPointerReadout(QPainter& painter) const {
    const QString text = PointerReadout();
    // The text is empty when there is no pointer, so this check also guards the use of pointer_
    // below.
    if (text.isEmpty()) return;
    const QFontMetrics metrics(labelFont_);
    const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
    const Layout& layout = CurrentLayout();
    const QRect box = PointerReadoutBox(layout.wall, textSize, pointer_->toPoint(), MarkerCentres(layout));
    // The member of the same name hides the free function, so the call has to name the namespace.
    zevlon::PaintPointerReadout(painter, box, text, labelFont_);
}

}  // namespace zevlon
