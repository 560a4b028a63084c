// The chart panel as a real widget: its axis labels, the mouse gestures, the
// series' insertion rule, and the thinned store drawn against every point.
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "chart/axis_ticks.h"
#include "chart/chart_widget.h"
#include "chart/series_painter.h"
#include "chart/tick_labels.h"
#include "pixel_counts.h"

namespace zevlon {
namespace {

// Keeps the ticks' order, so a whole axis can be compared with one list of texts; their values
// have to be checked apart.
QStringList Labels(const std::vector<AxisTick>& ticks) {
    QStringList labels;
    for (const AxisTick& tick : ticks) labels << tick.label;
    return labels;
}

// Labels six pixels a character wide, so the expected steps do not hang on
// the fonts installed.
int SixPixelsACharacter(const QString& label) { return 6 * int(label.size()); }

// Both moves come while the button is down, the first halfway, so the widget gets a move short of
// the end before the one at it. The release carries the same position as the last move.
void Drag(QWidget& widget, Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mousePress(&widget, button, Qt::NoModifier, from);
    QTest::mouseMove(&widget, (from + to) / 2);
    QTest::mouseMove(&widget, to);
    QTest::mouseRelease(&widget, button, Qt::NoModifier, to);
}

// On the screen at the layout's size, with a line from (0, 0) to (10, 4).
bool ShownWithALine(ChartWidget& chart) {
    // The series keeps its default ascending x order here. The result is false when the window is
    // not exposed in time, which is why callers wrap the call in QVERIFY.
    chart.resize(400, 250);
    chart.show();
    chart.Series().AddXY(0, 0, QString(), Qt::red);
    chart.Series().AddXY(10, 4, QString(), Qt::red);
    return QTest::qWaitForWindowExposed(&chart);
}

// The scale is the length of the axis range compared, so the tolerance grows with it: on a range
// of 100 two values may differ by 1e-7.
bool Near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-9 * scale; }

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // The counter watches from outside as an event filter, so it needs no subclass of the chart
    // and sees each paint event before the chart does.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning false lets the event go on to the widget. If it returned true, the paint would
        // be counted but the picture never drawn.
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Delivers the repaints update() has asked for, if any.
void DeliverPendingPaints() {
    // update() only posts a request. Sending the posted events turns it into a paint now, and
    // processEvents() takes what the window system has queued, so a count read afterwards is
    // complete.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

}  // namespace

// The class has no fields: each test builds what it needs, so none depends on the order of the
// slots. A slot whose name ends in _data fills the table of the slot named without it, which Qt
// Test then runs once for each row.
class ChartWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void ticksFollowTheRange_data();
    void ticksFollowTheRange();
    void labelPattern_data();
    void labelPattern();
    void emptyChartShowsOneZeroOnEachAxis();
    void axesSpanExactlyTheData();
    void singleValueStillGetsAnAxis();
    void leftDragDownRightZoomsAndOtherwiseRestores();
    void rightDragPans();
    void changingTheOrderMovesNoPoint();
    void thinnedStoreDrawsLikeEveryPoint_data();
    void thinnedStoreDrawsLikeEveryPoint();
    void curvesLieOnDevicePixels();
    void columnRunsDrawWhatTheirFourVerticesDraw();
    void layoutFollowsTheSize();
    void aLongTitleFitsANarrowChart();
    void settersSkipUnchangedValues();
    void pointerReadout_data();
    void pointerReadout();
    void pointerReadoutGoesWhenThePointerLeaves();
    void decadeTicks_data();
    void decadeTicks();
    void extraExtentSetsTheRangesOfAnEmptySeries();
};

void ChartWidgetTest::ticksFollowTheRange_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("group");
    QTest::addColumn<QStringList>("labels");
    const QChar dot = u'.', comma = u',', space = u' ';
    QTest::newRow("units") << 0.0 << 10.0 << dot << comma
                           << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // The ticks are multiples of the step inside the range, not the range's ends. A step of 500
    // would put them 300 * 500 / 4000 = 37.5 pixels apart, leaving 1.5 pixels between labels as
    // wide as "-1,000" (36); a step of 1000 gives 75.
    QTest::newRow("thousands grouped") << -1500.0 << 2500.0 << dot << comma
                                       << QStringList{"-1,000", "0", "1,000", "2,000"};
    QTest::newRow("decimal comma") << 0.0 << 1.5 << comma << space
                                   << QStringList{"0", "0,2", "0,4", "0,6", "0,8", "1", "1,2", "1,4"};
    // Here the grouping decides the step: "1 000 000" is 9 characters or 54 pixels, while a step
    // of 500 000 would leave only 50 for each label.
    QTest::newRow("space groups") << 0.0 << 3e6 << comma << space
                                  << QStringList{"0", "1 000 000", "2 000 000", "3 000 000"};
    // The step of 0.0005 needs a fourth decimal. Cut to three, neighbouring labels would read the
    // same.
    QTest::newRow("finer than three decimals")
        << 0.001 << 0.004 << dot << comma
        << QStringList{"0.001", "0.0015", "0.002", "0.0025", "0.003", "0.0035", "0.004"};
    // Numbers this large are written with an exponent, still with the chosen decimal sign, and the
    // mantissa drops its trailing zeros: 1E300, then 1,5E300.
    QTest::newRow("huge") << 0.0 << 3e300 << comma << space
                          << QStringList{"0", "5E299", "1E300", "1,5E300", "2E300", "2,5E300", "3E300"};
    QTest::newRow("tiny") << 1e-300 << 2e-300 << comma << space
                          << QStringList{"1E-300", "1,2E-300", "1,4E-300", "1,6E-300", "1,8E-300", "2E-300"};
    // The tick at zero is a plain "0", with neither an exponent nor a minus sign, although its
    // neighbours have both.
    QTest::newRow("negative tiny") << -3e-12 << 0.0 << dot << comma << QStringList{"-3E-12", "-2E-12", "-1E-12", "0"};
}

void ChartWidgetTest::ticksFollowTheRange() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(QChar, decimal);
    QFETCH(QChar, group);
    QFETCH(QStringList, labels);
    // An axis of 300 pixels with the fixed label width: the labels expected in the table hold for
    // these numbers only.
    const std::vector<AxisTick> ticks = ChooseTicks(lo, hi, 300, SixPixelsACharacter, 6, {decimal, group});
    QCOMPARE(Labels(ticks), labels);
    // Equal texts do not prove different values, so the values are checked to rise strictly.
    for (std::size_t i = 1; i < ticks.size(); ++i) QVERIFY(ticks[i].value > ticks[i - 1].value);
}

void ChartWidgetTest::labelPattern_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("rounded to three decimals") << 1234.56789 << "1,234.568";
    QTest::newRow("no trailing zeros") << -2.5 << "-2.5";
    QTest::newRow("millions") << 1e6 << "1,000,000";
    // At three decimals the value rounds to zero, and the minus sign has to go with it: "0", not
    // "-0".
    QTest::newRow("below half a thousandth") << -0.0004 << "0";
    QTest::newRow("at least one integer digit") << 0.25 << "0.25";
}

void ChartWidgetTest::labelPattern() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatGrouped(value, 3, {u'.', u','}), text);
}

void ChartWidgetTest::emptyChartShowsOneZeroOnEachAxis() {
    ChartWidget chart(Thinning::TimeSeries);
    chart.resize(400, 250);
    for (ChartWidget::Axis axis : {ChartWidget::Axis::Bottom, ChartWidget::Axis::Left}) {
        const std::vector<AxisTick> ticks = chart.AxisTicks(axis);
        QCOMPARE(Labels(ticks), QStringList{"0"});
        // Zero is the middle of the range, so it sits in the middle of the axis.
        const AxisRange range = chart.Range(axis);
        // Comparing doubles against 0.0, QCOMPARE's relative tolerance shrinks to nothing, so the
        // two ends must be exact opposites.
        QCOMPARE(range.lo + range.hi, 0.0);
        QVERIFY(range.lo < range.hi);
    }
    // Clearing has to bring the empty chart's axis back; the range of the removed point must not
    // stay behind.
    chart.Series().AddXY(1, 2, QString(), Qt::red);
    chart.Series().Clear();
    QCOMPARE(Labels(chart.AxisTicks(ChartWidget::Axis::Left)), QStringList{"0"});
}

void ChartWidgetTest::axesSpanExactlyTheData() {
    ChartWidget chart(Thinning::Path);
    chart.resize(400, 250);
    chart.SetNumberSeparators(u',', u' ');
    chart.Series().SetXOrder(ValueOrder::Insertion);
    // The x values go up and down, so the range cannot be read off the first and last points: the
    // lowest is the second and the highest the third.
    for (auto [x, y] : {std::pair{0.3, 1250.0}, {-0.7, -4100.0}, {2.2, 90.0}})
        chart.Series().AddXY(x, y, QString(), Qt::blue);
    QCOMPARE(chart.Range(ChartWidget::Axis::Bottom), (AxisRange{-0.7, 2.2}));
    QCOMPARE(chart.Range(ChartWidget::Axis::Left), (AxisRange{-4100.0, 1250.0}));
    const std::vector<AxisTick> ticks = chart.AxisTicks(ChartWidget::Axis::Left);
    QVERIFY(ticks.size() >= 3);
    // The ranges end at the data and are not rounded out to a tick, so the outermost ticks may lie
    // inside them but not beyond.
    QVERIFY(ticks.front().value >= -4100 && ticks.back().value <= 1250);
    QVERIFY(Labels(ticks).contains("-4 000"));
    QVERIFY(Labels(chart.AxisTicks(ChartWidget::Axis::Bottom)).contains("0,5"));
}

void ChartWidgetTest::singleValueStillGetsAnAxis() {
    ChartWidget chart(Thinning::TimeSeries);
    chart.resize(400, 250);
    chart.Series().AddXY(5, 0, QString(), Qt::red);
    // One point has an extent of zero, which no pixel scale can be made from. The range is
    // therefore widened evenly about the value: 5 gets half a unit on each side, 0 gets a whole
    // one.
    QCOMPARE(chart.Range(ChartWidget::Axis::Bottom), (AxisRange{4.5, 5.5}));
    QCOMPARE(chart.Range(ChartWidget::Axis::Left), (AxisRange{-1.0, 1.0}));
    QVERIFY(Labels(chart.AxisTicks(ChartWidget::Axis::Bottom)).contains("5"));
    QVERIFY(!chart.RenderToImage().isNull());
}

void ChartWidgetTest::leftDragDownRightZoomsAndOtherwiseRestores() {
    ChartWidget chart(Thinning::TimeSeries);
    chart.resize(400, 250);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    for (int i = 0; i <= 100; ++i) chart.Series().AddXY(i, std::sin(i * 0.1), QString(), Qt::red);
    const QRect wall = chart.PlotRect();
    const AxisRange x = chart.Range(ChartWidget::Axis::Bottom), y = chart.Range(ChartWidget::Axis::Left);
    // QRect::right() is the last pixel inside, so the divisor is the width less one: the first
    // pixel column stands for the low end of the range and the last for the high end.
    const double xPerPixel = (x.hi - x.lo) / (wall.right() - wall.left());
    const double yPerPixel = (y.hi - y.lo) / (wall.bottom() - wall.top());
    const QPoint from = wall.topLeft() + QPoint(40, 30), to = wall.topLeft() + QPoint(140, 130);

    // A press and release at one place spans no rectangle and must leave the ranges alone.
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier, from);
    QVERIFY(!chart.IsZoomed());

    Drag(chart, Qt::LeftButton, from, to);
    QVERIFY(chart.IsZoomed());
    const AxisRange zoomedX = chart.Range(ChartWidget::Axis::Bottom);
    const AxisRange zoomedY = chart.Range(ChartWidget::Axis::Left);
    // The drag runs from 40 to 140 pixels right of the plot's left edge and from 30 to 130 below
    // its top. Pixel rows grow downwards while y grows upwards, so row 30 gives the upper end of y
    // and row 130 the lower.
    QVERIFY(Near(zoomedX.lo, x.lo + 40 * xPerPixel, 100));
    QVERIFY(Near(zoomedX.hi, x.lo + 140 * xPerPixel, 100));
    QVERIFY(Near(zoomedY.hi, y.hi - 30 * yPerPixel, 2));
    QVERIFY(Near(zoomedY.lo, y.hi - 130 * yPerPixel, 2));

    // A zoom outlives clearing and new points.
    chart.Series().Clear();
    // These points lie far outside the zoomed ranges, so axes that followed the data again would
    // show it at once.
    chart.Series().AddXY(1e6, -1e6, QString(), Qt::red);
    chart.Series().AddXY(2e6, 1e6, QString(), Qt::red);
    QCOMPARE(chart.Range(ChartWidget::Axis::Bottom), zoomedX);
    QCOMPARE(chart.Range(ChartWidget::Axis::Left), zoomedY);

    // Any direction but down and to the right undoes it.
    for (QPoint end : {from - QPoint(20, 20), from + QPoint(60, -20), from + QPoint(-60, 20)}) {
        // The drag at the end of each round undoes the zoom, so each round zooms anew first;
        // otherwise the later directions would have nothing to undo.
        Drag(chart, Qt::LeftButton, from, to);
        QVERIFY(chart.IsZoomed());
        Drag(chart, Qt::LeftButton, from, end);
        QVERIFY(!chart.IsZoomed());
        // What comes back is the range of the points there now, 1e6 to 2e6, and not the 0 to 100
        // the axis had before the first zoom.
        QCOMPARE(chart.Range(ChartWidget::Axis::Bottom), (AxisRange{1e6, 2e6}));
    }
}

void ChartWidgetTest::rightDragPans() {
    ChartWidget chart(Thinning::TimeSeries);
    QVERIFY(ShownWithALine(chart));
    const QRect wall = chart.PlotRect();
    const double xPerPixel = 10.0 / (wall.right() - wall.left());
    const double yPerPixel = 4.0 / (wall.bottom() - wall.top());
    const QPoint from = wall.center();
    // The spy starts before the first drag, so a menu asked for by any of the right drags below
    // would be counted.
    QSignalSpy menus(&chart, &ChartWidget::ContextMenuRequested);

    Drag(chart, Qt::RightButton, from, from + QPoint(50, 20));
    QVERIFY(chart.IsZoomed());
    // The picture follows the mouse: right and down moves the ranges left and up.
    const AxisRange x = chart.Range(ChartWidget::Axis::Bottom), y = chart.Range(ChartWidget::Axis::Left);
    // The value under the pressed pixel stays under the pointer. Moving 50 pixels right takes 50
    // pixels' worth off both ends of x, and moving 20 down adds 20 pixels' worth to both ends of
    // y; the ranges keep their lengths.
    QVERIFY(Near(x.lo, -50 * xPerPixel, 10) && Near(x.hi, 10 - 50 * xPerPixel, 10));
    QVERIFY(Near(y.lo, 20 * yPerPixel, 4) && Near(y.hi, 4 + 20 * yPerPixel, 4));

    // A panned range counts as a zoom: it outlives clearing, and a left drag up and to the left
    // undoes it.
    chart.Series().Clear();
    QCOMPARE(chart.Range(ChartWidget::Axis::Bottom), x);
    Drag(chart, Qt::LeftButton, from, from - QPoint(10, 10));
    QVERIFY(!chart.IsZoomed());

    // A drag asks for no menu, even one back to where it started; a right click
    // that does not move asks for the chart's menu and changes no range.
    QTest::mousePress(&chart, Qt::RightButton, Qt::NoModifier, from);
    // The pointer leaves by 5 pixels and comes back, so press and release share a position.
    // Comparing those two alone would take this for a click and open the menu.
    QTest::mouseMove(&chart, from + QPoint(5, 0));
    QTest::mouseRelease(&chart, Qt::RightButton, Qt::NoModifier, from);
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier, from);
    QCOMPARE(menus.count(), 0);
    // Drops whatever view the drags above left, so the check after the right click speaks of that
    // click alone.
    chart.UndoZoom();
    QTest::mouseClick(&chart, Qt::RightButton, Qt::NoModifier, from);
    QCOMPARE(menus.count(), 1);
    // The signal carries a position on the screen, where a menu can be opened directly, not one
    // within the chart.
    QCOMPARE(menus.at(0).at(0).toPoint(), chart.mapToGlobal(from));
    QVERIFY(!chart.IsZoomed());
}

void ChartWidgetTest::changingTheOrderMovesNoPoint() {
    ChartWidget chart(Thinning::Path);
    LineSeries& series = chart.Series();
    QCOMPARE(series.XOrder(), ValueOrder::Ascending);
    // The 1 arrives after the 3 but is placed before it, as the ascending order asks.
    for (double x : {3.0, 1.0}) series.AddXY(x, 0, QString(), Qt::blue);  // ascending: [1, 3]
    series.SetXOrder(ValueOrder::Insertion);
    for (double x : {2.0, 5.0}) series.AddXY(x, 0, QString(), Qt::blue);  // appended: [1, 3, 2, 5]
    series.SetXOrder(ValueOrder::Ascending);
    series.AddXY(2.5, 0, QString(), Qt::blue);  // after the last x <= 2.5: [1, 3, 2, 2.5, 5]
    series.AddXY(0, 0, QString(), Qt::blue);    // no x <= 0: in front
    std::vector<double> xs;
    for (const ChartPoint& p : series.Store().StoredPoints()) xs.push_back(p.x);
    // Going back to the ascending order does not sort what is there: the 2 added after the 3 stays
    // after it. Only the points added from then on look for their place.
    QCOMPARE(xs, (std::vector<double>{0, 1, 3, 2, 2.5, 5}));
    QCOMPARE(series.Count(), std::int64_t(6));
    // The store keeps a colour as 24 bits without the alpha byte, while QColor::rgb() sets that
    // byte to 0xFF; the mask makes the two comparable.
    QCOMPARE(series.Store().Stored(3).rgb, QColor(Qt::blue).rgb() & 0xFFFFFFu);
    series.Clear();
    QCOMPARE(series.Count(), std::int64_t(0));
}

// --- the thinned store against every point ----------------------------------

using PointAt = std::function<QPointF(int)>;

void ChartWidgetTest::thinnedStoreDrawsLikeEveryPoint_data() {
    QTest::addColumn<int>("thinning");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("adopted");  // filled apart, as a worker does
    QTest::addColumn<PointAt>("pointAt");
    QTest::addColumn<QColor>("colour");
    const auto damped = [](double t) { return std::exp(-t / 3) * std::sin(7 * t); };
    // A million steps of 1e-5 reach t = 10, with far more points than pixel columns, so each
    // column gets many points.
    QTest::newRow("damped oscillation") << int(Thinning::TimeSeries) << int(ValueOrder::Ascending) << true
                                        << PointAt([=](int i) { return QPointF(i * 1e-5, damped(i * 1e-5)); })
                                        << QColor(Qt::red);
    // Times fall from 0 to -10, so under the ascending order each new point belongs in front of
    // the others. The small sine of i makes neighbouring points jump up and down instead of
    // following a smooth curve.
    QTest::newRow("negative time") << int(Thinning::TimeSeries) << int(ValueOrder::Ascending) << false
                                   << PointAt([=](int i) {
                                          return QPointF(-i * 1e-5, damped(i * 1e-5) + 1e-3 * std::sin(i));
                                      })
                                   << QColor(Qt::red);
    // A curve that keeps turning back in x, about 28 turns in all while the radius shrinks to
    // e^-5. It has to keep the order of insertion: sorted by x it would be a different picture.
    QTest::newRow("phase spiral") << int(Thinning::Path) << int(ValueOrder::Insertion) << false << PointAt([](int i) {
        const double t = i * 2e-5, r = std::exp(-t / 4);
        return QPointF(r * std::cos(9 * t), 4 * r * std::sin(9 * t));
    }) << QColor(Qt::blue);
}

void ChartWidgetTest::thinnedStoreDrawsLikeEveryPoint() {
    QFETCH(int, thinning);
    QFETCH(int, order);
    QFETCH(bool, adopted);
    QFETCH(PointAt, pointAt);
    QFETCH(QColor, colour);
    const int n = 1'000'000;
    ChartWidget chart(static_cast<Thinning>(thinning));
    chart.Series().SetXOrder(static_cast<ValueOrder>(order));
    // A small store thins over and over; the window's own store thins less.
    PointStore apart(static_cast<Thinning>(thinning), PointStore::kMinimumCapacity);
    std::vector<ChartPoint> every;
    every.reserve(n);
    for (int i = 1; i <= n; ++i) {
        const QPointF p = pointAt(i);
        // The reference points get the same 24-bit colour as the stored ones, since both are drawn
        // and compared pixel by pixel.
        const ChartPoint point{p.x(), p.y(), colour.rgb() & 0xFFFFFFu};
        if (adopted) {
            apart.Add(point, static_cast<ValueOrder>(order));
        } else {
            chart.Series().AddXY(p.x(), p.y(), QString(), colour);
        }
        // Every point in list order: falling times go to the front.
        every.push_back(point);
    }
    // The filled store is moved into the series, so it must not be used after this line.
    if (adopted) chart.Series().AdoptStore(std::move(apart));
    // The negative times were collected as they came, falling. One reversal gives the list that
    // putting each of them in front would have given, without a million insertions at the front of
    // a vector.
    if (every.front().x > every.back().x) std::reverse(every.begin(), every.end());
    // A store that had kept nearly all the points would match the full drawing whatever the
    // thinning did. Fewer than 500,000 of the million must be left for the comparison to mean
    // something.
    QVERIFY(chart.Series().Store().StoredCount() < std::size_t(n) / 2);

    // At two device pixels a pixel the curve is drawn on device pixels: the
    // store's cells are fine enough for those too.
    for (QSize size : {QSize(400, 250), QSize(937, 611)}) {
        for (double ratio : {1.0, 2.0}) {
            // The points stay while the size changes, so one thinned store has to serve both sizes
            // and both pixel ratios.
            chart.resize(size);
            const QImage thinned = chart.RenderToImage(ratio);
            const QImage full = chart.RenderToImage(every, ratio);
            // The ratio multiplies the pixels and not the layout: 400 x 250 at a ratio of 2 gives
            // an image of 800 x 500.
            QCOMPARE(thinned.size(), size * ratio);
            // Two blank images would be equal too, so the curve's own colour has to be there
            // first.
            QVERIFY2(PixelsOfColour(thinned, colour.rgb()) > 400, "the curve is drawn");
            QVERIFY2(thinned == full, qPrintable(QString("%1 pixels differ").arg(DifferingPixels(thinned, full))));
        }
    }
    // What the widget paints on the screen is the same picture (without
    // the focus frame, which only the screen shows).
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.clearFocus();
    // QImage's comparison also takes the pixel format into account, so the grabbed picture is
    // brought to the format of the rendered one before they are compared.
    QCOMPARE(chart.grab().toImage().convertToFormat(QImage::Format_RGB32), chart.RenderToImage());
}

// A line that climbs about half a device pixel per device pixel: drawn on
// logical pixels at two device pixels a pixel it would be two device pixels
// wide, in steps of two.
void ChartWidgetTest::curvesLieOnDevicePixels() {
    ChartWidget chart(Thinning::TimeSeries);
    chart.resize(400, 250);
    // The axes span exactly these points, so the line is the plot's diagonal: its slope on the
    // screen comes from the plot's shape and not from the 0.3.
    for (int i = 0; i <= 1000; ++i) chart.Series().AddXY(i, 0.3 * i, QString(), Qt::red);
    const QImage image = chart.RenderToImage(2.0);
    const QRect wall = chart.PlotRect();
    int columns = 0, red = 0, oddRows = 0;
    for (int x = 0; x < image.width(); ++x) {
        int inColumn = 0;
        for (int y = 0; y < image.height(); ++y) {
            const bool isRed = (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
            inColumn += isRed;
            // A curve placed on logical pixels and merely scaled by two would start each step on
            // an even row. Counting the odd rows shows whether the device rows in between are
            // really used.
            oddRows += isRed && y % 2 == 1;
        }
        columns += inColumn > 0;
        red += inColumn;
    }
    // One pixel a device column, and a second only where the line steps up.
    // All but the frame's two device pixels on either side.
    QVERIFY2(columns >= 2 * wall.width() - 8,
             qPrintable(QString("%1 columns, plot %2 wide").arg(columns).arg(wall.width())));
    // A line two device pixels thick would have at least two red pixels in each column, well over
    // the one and a half allowed.
    QVERIFY2(red < columns * 3 / 2, qPrintable(QString("%1 pixels in %2 columns").arg(red).arg(columns)));
    QVERIFY(oddRows > columns / 3);
}

// The reference: every pixel column reduced to its first, top, bottom and
// last vertex, segments coloured by the point they end at.
QImage FourVerticesAColumn(const std::vector<ChartPoint>& points, const PlotMapping& mapping, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    struct Vertex {
        QPoint pixel;
        std::uint32_t rgb;
    };
    std::vector<Vertex> vertices;
    // Each round takes one run: neighbouring points of the same colour in the same pixel column.
    // The inner loop stops at the first point that differs in either, and the next run begins
    // there, so a column with two colours gives two runs.
    for (std::size_t i = 0; i < points.size();) {
        const QPoint first = mapping.ToPixel(points[i].x, points[i].y);
        const std::uint32_t rgb = points[i].rgb;
        int top = first.y(), bottom = first.y();
        QPoint last = first;
        std::size_t j = i + 1;
        for (; j < points.size() && points[j].rgb == rgb; ++j) {
            const QPoint p = mapping.ToPixel(points[j].x, points[j].y);
            if (p.x() != first.x()) break;
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
            last = p;
        }
        // A run through rows 5, 2, 9, 6 keeps all four vertices. A run through 5, 9, 2, 9 gives 5,
        // 2, 9, as the last repeats the bottom, and a lone point gives one vertex.
        for (QPoint p : {first, QPoint(first.x(), top), QPoint(first.x(), bottom), last})
            if (vertices.empty() || vertices.back().pixel != p) vertices.push_back({p, rgb});
        i = j;
    }
    std::vector<QPoint> line;
    std::uint32_t lineRgb = 0;
    // A line of one vertex has no segment and is not drawn. The pen's width, caps and joins all
    // count here, because the result is compared pixel for pixel.
    const auto draw = [&] {
        if (line.size() < 2) return;
        QPen pen(QColor::fromRgb(lineRgb));
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawPolyline(line.data(), int(line.size()));
    };
    for (const Vertex& v : vertices) {
        if (!line.empty() && v.rgb != lineRgb) {
            // At a change of colour the line so far is drawn, and the next one starts from its
            // last vertex. The segment between the two colours thus takes the colour of the point
            // it ends at, and no gap is left.
            draw();
            line = {line.back()};
        }
        lineRgb = v.rgb;
        line.push_back(v.pixel);
    }
    // The loop draws only at a change of colour, so the last line is still waiting when it ends.
    draw();
    return image;
}

// Leaving out an extreme that is a column's first or last vertex must not
// change a pixel: short random walks over few columns and two colours.
void ChartWidgetTest::columnRunsDrawWhatTheirFourVerticesDraw() {
    // The seed is fixed, so a trial number in a failure message names the same points on each run.
    std::mt19937 random(11);
    const QRect wall(0, 0, 40, 20);
    const PlotMapping mapping(wall, {0, 40}, {0, 20}, Lattice(), Lattice());
    // One painter serves all the trials, so anything it carried over from one drawing to the next
    // would show up as a difference.
    SeriesPainter seriesPainter;
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<ChartPoint> points;
        double x = 0;
        const int n = 2 + int(random() % 60);
        for (int i = 0; i < n; ++i) {
            // The column moves on with a chance of one in three, so a column often holds several
            // points, and one or two points just as well: the cases where first, top, bottom and
            // last coincide.
            x += random() % 3 == 0 ? 1 : 0;
            points.push_back({x, double(random() % 20), random() % 7 == 0 ? 0x0000FFu : 0xFF0000u});
        }
        QImage image(wall.size() + QSize(1, 1), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&image);
            seriesPainter.Paint(painter, mapping, points);
        }
        const QImage reference = FourVerticesAColumn(points, mapping, image.size());
        QVERIFY2(image == reference,
                 qPrintable(QString("trial %1: %2 pixels differ").arg(trial).arg(DifferingPixels(image, reference))));
    }
}

// The layout is kept between queries; a new size, new points or a zoom
// lay the chart out anew, shown or not.
void ChartWidgetTest::layoutFollowsTheSize() {
    ChartWidget chart(Thinning::TimeSeries);
    QCOMPARE(chart.sizeHint(), QSize(400, 250));
    QVERIFY(chart.minimumSizeHint().width() < 400 && chart.minimumSizeHint().height() < 250);
    chart.resize(400, 250);
    const QRect small = chart.PlotRect();
    chart.resize(800, 500);
    const QRect large = chart.PlotRect();
    // The chart grows by 400 x 250. The margins hardly grow with it, so nearly all of that goes to
    // the plot, with 50 pixels each way left for labels that change.
    QVERIFY(large.width() > small.width() + 350 && large.height() > small.height() + 200);
    chart.Series().AddXY(0, 0, QString(), Qt::red);
    // Nothing but the points has changed since the last query, at the same size, so a kept layout
    // has to be dropped here for the wider labels to be given room.
    chart.Series().AddXY(10, -3e6, QString(), Qt::red);
    // Wider labels on the left push the plot's left edge to the right.
    QVERIFY(chart.PlotRect().left() > large.left());
    QCOMPARE(chart.Range(ChartWidget::Axis::Left), (AxisRange{-3e6, 0}));
}

// A title wider than the chart (three charts side by side in a window of
// 1366 pixels) is drawn whole, clear of the chart's 9-pixel margins, not
// cut at both of them.
void ChartWidgetTest::aLongTitleFitsANarrowChart() {
    ChartWidget chart(Thinning::Path);
    QFont font;
    font.setPixelSize(15);
    font.setBold(true);
    chart.SetTitleFont(font);
    // A pure blue title can be told from the other text by its colour, which the pixel search
    // below relies on.
    chart.SetTitleColor(QColor(0, 0, 255));
    chart.SetTitle(QStringLiteral("Цена точности: |погрешность| от числа вычислений"));
    chart.resize(300, 200);
    const QImage image = chart.grab().toImage();
    // The bounds start the wrong way round, beyond either edge. If no title pixel is found, right
    // stays at -1 and the check that it exceeds left fails.
    int left = image.width(), right = -1;
    // Only the rows above the plot are searched, where the title stands.
    for (int y = 0; y < chart.PlotRect().top(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits are loose enough to take in the softened edges of the letters, while the
            // white background is kept out by its full red and green.
            if (c.blue() > 150 && c.red() < 100 && c.green() < 100)
                left = std::min(left, x), right = std::max(right, x);
        }
    QVERIFY(right > left);
    QVERIFY2(left > 10 && right < image.width() - 12, qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
}

// Setting what the chart already has repaints nothing; each change repaints.
void ChartWidgetTest::settersSkipUnchangedValues() {
    ChartWidget chart(Thinning::TimeSeries);
    QVERIFY(ShownWithALine(chart));
    const QFont font(QStringLiteral("Arial"), 12, QFont::Bold);
    const std::vector<std::function<void(bool)>> setters = {
        [&](bool change) { chart.SetTitle(change ? QStringLiteral("Y(t)") : QStringLiteral("X(t)")); },
        [&](bool change) { chart.SetTitleFont(change ? QFont(QStringLiteral("Arial"), 14) : font); },
        [&](bool change) { chart.SetTitleColor(change ? Qt::red : Qt::blue); },
        [&](bool change) {
            // Only one of the two gradient colours changes, so comparing the style and the first
            // colour alone would miss it.
            chart.SetGradient(ChartWidget::GradientStyle::Rings, Qt::green, change ? Qt::yellow : Qt::white);
        },
        [&](bool change) { chart.SetNumberSeparators(change ? u'.' : u',', u' '); },
    };
    PaintCounter paints(chart);
    for (std::size_t i = 0; i < setters.size(); ++i) {
        // The first call may or may not repaint, depending on the defaults, so its paints are
        // delivered before anything is measured.
        setters[i](false);  // from the defaults to this test's values
        DeliverPendingPaints();
        const QImage before = chart.grab().toImage();
        const std::vector<AxisTick> ticks = chart.AxisTicks(ChartWidget::Axis::Left);
        // Grabbing the picture paints the widget as well, so the count is reset after the grab and
        // not before.
        paints.count = 0;
        setters[i](false);
        DeliverPendingPaints();
        QVERIFY2(paints.count == 0, qPrintable(QString::number(i)));
        setters[i](true);
        DeliverPendingPaints();
        QVERIFY2(paints.count > 0, qPrintable(QString::number(i)));
        // Going back to the first value must restore the picture and the labels exactly; anything
        // kept from the changed value, such as labels with the other decimal sign, would show
        // here.
        setters[i](false);
        QCOMPARE(chart.grab().toImage(), before);
        QCOMPARE(Labels(chart.AxisTicks(ChartWidget::Axis::Left)), Labels(ticks));
    }
}

void ChartWidgetTest::pointerReadout_data() {
    QTest::addColumn<AxisRange>("x");
    QTest::addColumn<AxisRange>("y");
    QTest::addColumn<QString>("topLeft");
    QTest::addColumn<QString>("bottomRight");
    // The top left corner pairs the low end of x with the high end of y, and the bottom right
    // corner the reverse.
    QTest::newRow("units") << AxisRange{0, 10} << AxisRange{-2, 4} << "x = 0; y = 4"
                           << "x = 10; y = -2";
    QTest::newRow("decimal comma, grouped") << AxisRange{-0.5, 2.25} << AxisRange{0, 12500} << "x = -0,5; y = 12 500"
                                            << "x = 2,25; y = 0";
    QTest::newRow("the labels' finer precision") << AxisRange{0.001, 0.004} << AxisRange{1, 2} << "x = 0,001; y = 2"
                                                 << "x = 0,004; y = 1";
}

// At the plot's corners the readout is the ranges' ends; in between, the
// value under the pixel in the labels' format.
void ChartWidgetTest::pointerReadout() {
    QFETCH(AxisRange, x);
    QFETCH(AxisRange, y);
    QFETCH(QString, topLeft);
    QFETCH(QString, bottomRight);
    ChartWidget chart(Thinning::Path);
    chart.SetNumberSeparators(u',', u' ');
    chart.Series().SetXOrder(ValueOrder::Insertion);
    // Two points at opposite corners set both ranges to exactly the row's values, so the plot's
    // corner pixels stand for the ends themselves.
    chart.Series().AddXY(x.lo, y.lo, QString(), Qt::blue);
    chart.Series().AddXY(x.hi, y.hi, QString(), Qt::blue);
    chart.resize(400, 250);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QRect wall = chart.PlotRect();
    QTest::mouseMove(&chart, wall.topLeft());
    QCOMPARE(chart.PointerReadout(), topLeft);
    QTest::mouseMove(&chart, wall.bottomRight());
    QCOMPARE(chart.PointerReadout(), bottomRight);
    const QPoint inside = wall.topLeft() + QPoint(wall.width() / 3, wall.height() / 4);
    QTest::mouseMove(&chart, inside);
    // The pixel is mapped back the way the axis maps it, over the width less one, which makes the
    // last column the high end exactly.
    const double xAt = x.lo + (x.hi - x.lo) * (inside.x() - wall.left()) / (wall.right() - wall.left());
    QVERIFY(chart.PointerReadout().startsWith(QStringLiteral("x = ")));
    // Takes the part before the semicolon, "x = 2,25" for example, and drops its first four
    // characters to leave the number.
    const QString xText = chart.PointerReadout().section(u';', 0, 0).mid(4);
    // The Russian locale reads the decimal comma. The readout is rounded, so it may differ from
    // the exact value by a thousandth of the range: 0.01 on an axis from 0 to 10.
    QVERIFY2(std::fabs(QLocale(QLocale::Russian).toDouble(xText) - xAt) <= (x.hi - x.lo) / 1000, qPrintable(xText));
}

void ChartWidgetTest::pointerReadoutGoesWhenThePointerLeaves() {
    ChartWidget chart(Thinning::TimeSeries);
    QVERIFY(ShownWithALine(chart));
    const QRgb labelBackground = QColor(255, 255, 225).rgb();
    QTest::mouseMove(&chart, chart.PlotRect().center());
    QVERIFY(!chart.PointerReadout().isEmpty());
    QVERIFY(PixelsOfColour(chart.grab().toImage(), labelBackground) > 100);
    // Outside the plot rectangle, in the margin, there is nothing to read.
    QTest::mouseMove(&chart, QPoint(2, 2));
    QVERIFY(chart.PointerReadout().isEmpty());
    QTest::mouseMove(&chart, chart.PlotRect().center());
    // The leave event is sent by hand, as the pointer goes straight from the middle of the plot to
    // outside the widget without a move over the margin.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&chart, &leave);
    QVERIFY(chart.PointerReadout().isEmpty());
    // The box has to vanish from the picture too, not just its text from the query.
    QCOMPARE(PixelsOfColour(chart.grab().toImage(), labelBackground), 0);
}

void ChartWidgetTest::decadeTicks_data() {
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QStringList>("labels");
    // The ends are powers of ten given by their exponents. The whole exponents between -6.3 and
    // -0.2 run from -6 to -1, so there is no 1E0.
    QTest::newRow("every decade") << -6.3 << -0.2 << 300 << QStringList{"1E-6", "1E-5", "1E-4", "1E-3", "1E-2", "1E-1"};
    // Here 16.5 decades share 120 pixels, about 7 each, while "1E-15" is 30 wide. Every fifth
    // decade leaves about 36, and the labels fall on multiples of five: -15, -10, -5 and 0.
    QTest::newRow("every fifth where they crowd")
        << -16.0 << 0.5 << 120 << QStringList{"1E-15", "1E-10", "1E-5", "1E0"};
    // No whole exponent lies between -2.9 and -2.1, so the ticks go by tenths of a decade: 10^-2.9
    // is 1,26E-3 and 10^-2.7, rounded, is 2E-3.
    QTest::newRow("within one decade") << -2.9 << -2.1 << 300
                                       << QStringList{"1,26E-3", "1,58E-3", "2E-3",    "2,51E-3", "3,16E-3",
                                                      "3,98E-3", "5,01E-3", "6,31E-3", "7,94E-3"};
}

// Labels at the powers of ten, written as the data they stand for.
void ChartWidgetTest::decadeTicks() {
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, pixels);
    QFETCH(QStringList, labels);
    const std::vector<AxisTick> ticks = ChooseDecadeTicks(lo, hi, pixels, SixPixelsACharacter, 6, {u',', u' '});
    QCOMPARE(Labels(ticks), labels);
}

// With nothing in the series, an extent of its own still sets the decade
// axes' ranges; off the overlay's marker the readout shows the data.
void ChartWidgetTest::extraExtentSetsTheRangesOfAnEmptySeries() {
    ChartWidget chart(Thinning::Path);
    chart.SetNumberSeparators(u',', u' ');
    // From here on coordinates are exponents of ten: the -4 below is labelled 1E-4.
    chart.SetDecadeAxes(true);
    chart.resize(400, 250);
    // The extent gives both ends of x and then both of y, as the two range checks below confirm.
    chart.SetExtraExtent(Extent{-4, -2, -8, 0});
    chart.SetOverlayProvider([](const OverlayView&) {
        ChartOverlay overlay;
        overlay.markers.push_back({{-3, -1}, Qt::red, QStringLiteral("проход 7")});
        return overlay;
    });
    QCOMPARE(chart.Range(ChartWidget::Axis::Bottom), (AxisRange{-4, -2}));
    QCOMPARE(chart.Range(ChartWidget::Axis::Left), (AxisRange{-8, 0}));
    QCOMPARE(Labels(chart.AxisTicks(ChartWidget::Axis::Bottom)), (QStringList{"1E-4", "1E-3", "1E-2"}));
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QTest::mouseMove(&chart, chart.PlotRect().topLeft());
    QCOMPARE(chart.PointerReadout(), QStringLiteral("x = 1E-4; y = 1E0"));
    const QRect wall = chart.PlotRect();
    // The marker at (-3, -1) lies halfway across the x range from -4 to -2, and one eighth of the
    // way down from 0 to -8.
    const QPoint marker(wall.left() + (wall.right() - wall.left()) / 2, wall.top() + (wall.bottom() - wall.top()) / 8);
    QTest::mouseMove(&chart, marker);
    QCOMPARE(chart.PointerReadout(), QStringLiteral("проход 7"));
    // Without the extent the empty series has nothing to set a range, and the axis falls back to
    // the lone zero of an empty chart, even with decade axes on.
    chart.SetExtraExtent(std::nullopt);
    QCOMPARE(Labels(chart.AxisTicks(ChartWidget::Axis::Left)), QStringList{"0"});
}

}  // namespace zevlon

// Supplies main() with an application object, which the widgets need. The generated file is
// included after it because the class with Q_OBJECT is declared in this source and not in a
// header.
QTEST_MAIN(zevlon::ChartWidgetTest)
#include "chart_widget_test.moc"
