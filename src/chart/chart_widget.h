// A chart panel drawn with QPainter: a title, a gradient background, a plot
// rectangle framed in black, automatic left and bottom axes with dotted grid
// lines, one line series drawn at the screen's device pixels, zooming and
// panning with the mouse, and the coordinates under the pointer.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "chart/axis_ticks.h"
#include "chart/line_series.h"
#include "chart/plot_mapping.h"
#include "chart/series_painter.h"
#include "chart/tick_labels.h"

namespace zevlon {

class ChartWidget : public QWidget {
    Q_OBJECT

public:
    enum class Axis { Bottom, Left };
    enum class GradientStyle {
        Rings,          // start colour at the outer edge, end colour at the centre
        DiagonalBands,  // start colour at the top-left, end colour at the bottom-right
    };

    explicit ChartWidget(Thinning thinning, QWidget* parent = nullptr);

    LineSeries& Series() { return series_; }
    const LineSeries& Series() const { return series_; }

    void SetTitle(const QString& text);
    QString Title() const { return title_; }
    void SetTitleFont(const QFont& font);
    void SetTitleColor(const QColor& color);
    void SetGradient(GradientStyle style, const QColor& start, const QColor& end);
    // The separators of the axis labels; "." and "," until set.
    void SetNumberSeparators(QChar decimal, QChar group);

    // Decade axes: the values stored and drawn are log10 of the data; the
    // labels (at powers of ten) and the pointer readout show the data itself,
    // as "1E-3". Off until set.
    void SetDecadeAxes(bool decades);
    // Drawn over the series, clipped to the plot rectangle, in the widget's
    // pixels: what a line series does not draw (marks, reference lines).
    // `extent` (bottom, left) widens the automatic ranges to take it in.
    using Overlay = std::function<void(QPainter&, const PlotMapping&)>;
    void SetOverlay(Overlay paint, std::optional<std::array<AxisRange, 2>> extent);
    // From data to the widget's pixels as the chart lays itself out now.
    PlotMapping DataMapping() const { return AxisMapping(CurrentLayout()); }

    // The ranges and labels at the widget's current size.
    AxisRange Range(Axis axis) const;
    std::vector<AxisTick> AxisTicks(Axis axis) const;
    // The plot rectangle: the data's lo and hi map to its first and last pixels.
    QRect PlotRect() const;
    // The coordinates under the pointer while it is over the plot rectangle,
    // as the chart shows them; empty otherwise.
    QString PointerReadout() const;
    // Whether a zoom or a pan has fixed the ranges.
    bool IsZoomed() const { return fixedRanges_.has_value(); }
    void UndoZoom();

    // The panel as painted at its current size, at `devicePixelRatio` device
    // pixels a pixel (0: the screen's, as the widget paints itself).
    QImage RenderToImage(double devicePixelRatio = 0) const;
    // The same panel, axes and cells, with `points` drawn in place of the
    // stored ones: what drawing every point would have shown.
    QImage RenderToImage(std::span<const ChartPoint> points, double devicePixelRatio = 0) const;

    // Asks for one repaint however many points arrive before it.
    void MarkForRepaint();

    // The layout's size of a chart; it still reads at a quarter of that.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Paints the panel as the widget shows it onto any device of the widget's
    // size (a picture file, a vector drawing).
    void PaintPanel(QPainter& painter) const;

signals:
    // A right click that did not move (a moving one pans), or the menu key.
    void ContextMenuRequested(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Layout {
        QRect title;
        QRect wall;
        AxisRange x, y;
        std::vector<AxisTick> xTicks, yTicks;
        double xStep = 1, yStep = 1;  // what the labels are multiples of
    };
    enum class Drag { None, Zoom, Pan };

    // Laid out once for each size, range and set of points, however often
    // painting, the mouse and the queries ask.
    const Layout& CurrentLayout() const;
    void InvalidateLayout() { layoutValid_ = false; }
    void StoreChanged();
    Layout ComputeLayout() const;
    AxisRange CurrentRange(Axis axis) const;
    AxisRange AutomaticRange(Axis axis) const;
    std::vector<AxisTick> TicksFor(Axis axis, AxisRange range, int lengthPixels, double& step) const;
    static PlotMapping AxisMapping(const Layout& layout);
    double EffectiveRatio(double devicePixelRatio) const;

    QImage Render(std::span<const ChartPoint> first, std::span<const ChartPoint> second, double devicePixelRatio) const;
    void Paint(QPainter& painter, std::span<const ChartPoint> first, std::span<const ChartPoint> second) const;
    void PaintBackground(QPainter& painter) const;
    void PaintTitle(QPainter& painter, const Layout& layout) const;
    void PaintGrid(QPainter& painter, const Layout& layout) const;
    void PaintAxes(QPainter& painter, const Layout& layout) const;
    void PaintSunkenEdge(QPainter& painter) const;
    void PaintZoomRectangle(QPainter& painter) const;
    void PaintOverlay(QPainter& painter, const Layout& layout) const;
    bool ShowsNothing() const;
    void PaintSeries(QPainter& painter, const Layout& layout, std::span<const ChartPoint> first,
                     std::span<const ChartPoint> second) const;

    // The pointer readout: follows the pointer while no button is held.
    void TrackPointer(QPointF position);
    void PaintPointerReadout(QPainter& painter) const;

    void ZoomTo(QPoint from, QPoint to);
    void PanBy(QPoint delta);

    LineSeries series_;
    QString title_;
    QFont titleFont_;
    QColor titleColor_ = Qt::blue;
    QFont labelFont_;
    GradientStyle gradientStyle_ = GradientStyle::DiagonalBands;
    QColor gradientStart_ = Qt::white;
    QColor gradientEnd_ = Qt::lightGray;
    NumberSeparators separators_;
    bool decades_ = false;
    Overlay overlay_;
    std::optional<std::array<AxisRange, 2>> overlayExtent_;

    std::optional<std::array<AxisRange, 2>> fixedRanges_;  // bottom, left
    mutable Layout layout_;
    mutable QSize layoutSize_;
    mutable bool layoutValid_ = false;
    std::optional<QPointF> pointer_;  // over the plot rectangle, no button held
    Drag drag_ = Drag::None;
    QPoint dragStart_, dragNow_;
    bool dragMoved_ = false;
    bool repaintPending_ = false;
    mutable SeriesPainter seriesPainter_;
};

}  // namespace zevlon
