// A chart panel drawn with QPainter: a title, a gradient background, a plot
// rectangle framed in black, automatic left and bottom axes with dotted grid
// lines, one line series drawn at the screen's device pixels, zooming and
// panning with the mouse, and the coordinates under the pointer. Zoomed past
// the cells of its store, it asks for finer points and draws those once they
// come (see ZoomDetail).
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "chart/axis_ticks.h"
#include "chart/chart_overlay.h"
#include "chart/earlier_curves.h"
#include "chart/line_series.h"
#include "chart/picture_notes.h"
#include "chart/plot_mapping.h"
#include "chart/series_painter.h"
#include "chart/tick_labels.h"
#include "chart/zoom_detail.h"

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
    // Data the automatic ranges take in besides the series' (an overlay's,
    // on a chart whose series is empty); none until set.
    void SetExtraExtent(std::optional<Extent> extent);

    // What a picture of the chart says around its panel, asked when one is
    // made; none until set.
    void SetPictureNotes(PictureNotesProvider provider) { notes_ = std::move(provider); }
    PictureNotes Notes() const { return notes_ ? notes_() : PictureNotes{}; }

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

    // What is drawn besides the series (chart_overlays.cpp). The provider is
    // asked again whenever the view changes; RefreshOverlay asks it again at
    // the next paint, for a change the chart cannot see.
    void SetOverlayProvider(OverlayProvider provider);
    void RefreshOverlay();
    // The series' points become the newest of the earlier curves, drawn
    // lighter behind the series; the axes span them all.
    void KeepSeriesAsEarlierCurve() { KeepEarlierCurve(series_.Store()); }
    void KeepEarlierCurve(const PointStore& curve, EarlierCurves::Shade shade = EarlierCurves::Shade::Lightened);
    void ClearEarlierCurves();
    const EarlierCurves& Earlier() const { return earlier_; }
    // Dots at the series' points where its steps lie apart on the screen.
    void SetStepDots(bool shown);
    bool StepDots() const { return stepDots_; }
    // The names the pointer readout gives the axes' values; "x" and "y" until set.
    void SetAxisNames(const QString& x, const QString& y);
    // One moment of the run marked on the plot (chart_widget_moment.cpp): a
    // ring at `at` in data coordinates, and `readout` in the readout's box
    // in a box of its own at the plot's bottom right (its top left while the
    // pointer is there), whether or not the pointer is over the plot; none:
    // no moment.
    void SetMoment(std::optional<OverlayPoint> at, const QString& readout = {});
    std::optional<OverlayPoint> Moment() const { return moment_; }
    QString MomentReadout() const { return moment_ ? momentReadout_ : QString(); }
    // A legend of coloured lines and their texts in the plot's top left
    // corner, in as many columns as the plot's height needs; none: empty.
    struct LegendEntry {
        QColor colour;
        QString text;
    };
    void SetLegend(std::vector<LegendEntry> entries);
    const std::vector<LegendEntry>& Legend() const { return legend_; }
    // The data under the pointer while it is over the plot; none otherwise.
    std::optional<OverlayPoint> PointerData() const;
    // Pixels a unit of data on each axis at the current view.
    OverlayPoint PixelsPerUnit() const;
    // `value` rounded to the precision the pointer readout shows on `axis`.
    double RoundedAsReadout(Axis axis, double value) const;

    // The layout's size of a chart; it still reads at a quarter of that.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // How the curve goes onto a device: on its pixels as the screen shows
    // it, or as a vector drawing in floating-point coordinates, reduced per
    // column at kVectorColumnsPerPixel columns a pixel.
    enum class Curves { AsOnScreen, Vector };
    static constexpr int kVectorColumnsPerPixel = 8;
    // Paints the panel as the widget shows it onto any device of the widget's
    // size (a picture file, a vector drawing).
    void PaintPanel(QPainter& painter, Curves curves = Curves::AsOnScreen) const;

    // Finer points for a zoomed view, from whoever answers DetailNeeded.
    ViewBox CurrentView() const;
    // Whether the chart waits for finer points, shows them, or would need them.
    bool DetailPending() const { return detail_.Pending(); }
    bool ShowsDetail() const { return &DrawnStore() != &series_.Store(); }
    bool NeedsDetail() const;
    // Taken only while the view is the one asked for last; thinned by the
    // series' own rules.
    void DeliverDetail(const ViewBox& view, PointStore&& store);
    void SetDetailProgress(double fraction);
    // A line in the plot's top left corner, on the screen only, where
    // «уточняется…» does not stand (as when the curves are no longer those
    // of the inputs); empty: none.
    void SetNote(const QString& text);
    const QString& Note() const { return note_; }
    // The finer points will not come (Escape does this too): the coarse
    // picture stays and the view is not asked for again.
    void CancelDetail();
    // The work for the view was dropped (a new run began); asked again later.
    void ForgetDetailRequest();

signals:
    // A right click that did not move (a moving one pans), or the menu key.
    void ContextMenuRequested(QPoint globalPosition);
    // The view is finer than the store's cells: points for it are wanted,
    // replacing whatever was asked for before.
    void DetailNeeded(const zevlon::ViewBox& view);
    // The wait for the points asked for last was given up.
    void DetailCancelled();
    // A double click of the left button on the plot, at the data under it.
    void PlotDoubleClicked(double x, double y);
    // The pointer moved over the plot with no button held (PointerData).
    void PointerMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The focus frame comes and goes with the focus.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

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
    // What the curve is drawn from: the series' store or the finer points.
    const PointStore& DrawnStore() const;
    void ScheduleDetailCheck();
    void CheckDetail();
    void PaintDetailNote(QPainter& painter) const;
    QString note_;
    void StoreChanged();
    Layout ComputeLayout() const;
    AxisRange CurrentRange(Axis axis) const;
    AxisRange AutomaticRange(Axis axis) const;
    std::vector<AxisTick> TicksFor(Axis axis, AxisRange range, int lengthPixels, double& step) const;
    static PlotMapping AxisMapping(const Layout& layout);
    double EffectiveRatio(double devicePixelRatio) const;

    QImage Render(std::span<const ChartPoint> first, std::span<const ChartPoint> second, double devicePixelRatio) const;
    // `moment`: with the marked moment's ring (the screen paints it apart).
    void Paint(QPainter& painter, std::span<const ChartPoint> first, std::span<const ChartPoint> second,
               Curves curves = Curves::AsOnScreen, bool moment = true) const;
    // What a moment or a pointer move repaints: the ring and both readouts'
    // boxes. The rest comes from the panel as last painted whole.
    QRegion MovingArea() const;
    void PaintFromPanel(QPainter& painter) const;
    void PaintBackground(QPainter& painter) const;
    void PaintTitle(QPainter& painter, const Layout& layout) const;
    void PaintGrid(QPainter& painter, const Layout& layout, Curves curves) const;
    void PaintAxes(QPainter& painter, const Layout& layout) const;
    void PaintSunkenEdge(QPainter& painter) const;
    void PaintZoomRectangle(QPainter& painter) const;
    void PaintFocusFrame(QPainter& painter) const;
    void PaintSeries(QPainter& painter, const Layout& layout, std::span<const ChartPoint> first,
                     std::span<const ChartPoint> second) const;
    void PaintVectorCurves(QPainter& painter, const Layout& layout, std::span<const ChartPoint> first,
                           std::span<const ChartPoint> second) const;
    // chart_overlays.cpp
    const ChartOverlay& CurrentOverlay(const Layout& layout) const;
    void PaintOverlayUnder(QPainter& painter, const Layout& layout, Curves curves) const;
    void PaintOverlayOver(QPainter& painter, const Layout& layout, Curves curves) const;
    void PaintEarlierCurves(QPainter& painter, const QRect& deviceWall, const Layout& layout) const;
    void PaintStepDots(QPainter& painter, const QRect& deviceWall, const Layout& layout,
                       Curves curves = Curves::AsOnScreen) const;
    const OverlayMarker* MarkerUnderPointer(const Layout& layout) const;
    // Where the overlay's marked points are drawn, which the readout keeps clear of.
    std::vector<QPointF> MarkerCentres(const Layout& layout) const;
    void PaintMoment(QPainter& painter, const Layout& layout) const;
    void PaintMomentReadout(QPainter& painter) const;
    void PaintLegend(QPainter& painter, const Layout& layout) const;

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
    std::optional<Extent> extraExtent_;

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
    ZoomDetail detail_;
    bool detailCheckQueued_ = false;

    PictureNotesProvider notes_;
    OverlayProvider overlayProvider_;
    mutable std::optional<OverlayView> overlayView_;
    mutable ChartOverlay overlay_;
    EarlierCurves earlier_;
    bool stepDots_ = false;
    QString xName_ = QStringLiteral("x"), yName_ = QStringLiteral("y");
    std::optional<OverlayPoint> moment_;
    std::vector<LegendEntry> legend_;
    // The panel without ring and readouts, kept for repaints of MovingArea
    // alone: any other change repaints the whole widget, which drops it.
    mutable QPixmap panel_;
    mutable bool panelValid_ = false;
    QString momentReadout_;
};

}  // namespace zevlon
