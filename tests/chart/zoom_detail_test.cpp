// A chart zoomed past its store's cells: the finer points it asks for draw
// exactly as every point would, and late or cancelled ones are never drawn.
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "chart/chart_widget.h"
#include "chart/detail_recorder.h"

namespace zevlon {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

void Drag(QWidget& widget, QPoint from, QPoint to) {
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&widget, (from + to) / 2);
    QTest::mouseMove(&widget, to);
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, to);
}

// Where a value lies on the chart's own pixels.
QPoint PixelOf(const ChartWidget& chart, double x, double y) {
    const QRect wall = chart.PlotRect();
    const AxisRange xr = chart.Range(ChartWidget::Axis::Bottom), yr = chart.Range(ChartWidget::Axis::Left);
    return QPoint(
        static_cast<int>(std::lround(wall.left() + (x - xr.lo) / (xr.hi - xr.lo) * (wall.right() - wall.left()))),
        static_cast<int>(std::lround(wall.bottom() - (y - yr.lo) / (yr.hi - yr.lo) * (wall.bottom() - wall.top()))));
}

// Zooms of 16 x 12 pixels around a point of the curve, as a user makes them.
void ZoomAround(ChartWidget& chart, const ChartPoint& p, int times = 2) {
    for (int i = 0; i < times; ++i) {
        const QPoint at = PixelOf(chart, p.x, p.y);
        Drag(chart, at - QPoint(8, 6), at + QPoint(8, 6));
    }
}

int DifferingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

PointStore Recorded(Thinning thinning, const ViewBox& view, const std::vector<ChartPoint>& points) {
    DetailRecorder recorder(thinning, view, points.front().rgb,
                            thinning == Thinning::TimeSeries ? ValueOrder::Ascending : ValueOrder::Insertion);
    recorder.Add(
        StridedPoints{&points.front().x, &points.front().y, sizeof(ChartPoint) / sizeof(double), points.size()});
    return recorder.TakeStore();
}

using Curve = std::function<ChartPoint(int)>;

}  // namespace

class ZoomDetailTest : public QObject {
    Q_OBJECT

private slots:
    void zoomedPastTheCellsDrawsEveryPoint_data();
    void zoomedPastTheCellsDrawsEveryPoint();
    void lateOrCancelledDetailIsNeverDrawn();
};

void ZoomDetailTest::zoomedPastTheCellsDrawsEveryPoint_data() {
    QTest::addColumn<int>("thinning");
    QTest::addColumn<Curve>("curve");
    QTest::addColumn<int>("zoomAt");  // the point the zooms close in on
    QTest::addColumn<int>("zooms");
    QTest::newRow("damped oscillation") << int(Thinning::TimeSeries) << Curve([](int i) {
        const double t = i * 1e-5;
        return ChartPoint{t, std::exp(-t / 3) * std::sin(7 * t), kRed};
    }) << 500'000 << 2;
    // Deeper, a step is wider than the view: only segments cross it.
    QTest::newRow("steps wider than the view") << int(Thinning::TimeSeries) << Curve([](int i) {
        const double t = i * 1e-5;
        return ChartPoint{t, std::exp(-t / 3) * std::sin(7 * t), kRed};
    }) << 500'000 << 5;
    // A negative duration: the times fall, each point goes in front.
    QTest::newRow("negative time") << int(Thinning::TimeSeries) << Curve([](int i) {
        const double t = i * 1e-5;
        return ChartPoint{-t, std::exp(-t / 3) * std::sin(7 * t), kRed};
    }) << 500'000 << 2;
    // A loop that comes back up through the view again and again: the line
    // from where it leaves at the top to where it comes in at the bottom
    // would cross the view, and must go round it.
    QTest::newRow("path through the view again and again") << int(Thinning::Path) << Curve([](int i) {
        const double t = i * 4e-5;
        return ChartPoint{(std::cos(t) - 1) * (1 + t / 50), std::sin(t) * (1 + t / 80), kBlue};
    }) << 314'159 << 2;  // t = 4 pi, at the origin
}

void ZoomDetailTest::zoomedPastTheCellsDrawsEveryPoint() {
    QFETCH(int, thinning);
    QFETCH(Curve, curve);
    QFETCH(int, zoomAt);
    QFETCH(int, zooms);
    const auto mode = static_cast<Thinning>(thinning);
    const ValueOrder order = mode == Thinning::TimeSeries ? ValueOrder::Ascending : ValueOrder::Insertion;
    std::vector<ChartPoint> every;
    PointStore store(mode);
    for (int i = 1; i <= 1'000'000; ++i) {
        every.push_back(curve(i));
        store.Add(every.back(), order);
    }
    ChartWidget chart(mode);
    chart.Series().SetXOrder(order);
    chart.Series().AdoptStore(std::move(store));
    chart.resize(400, 250);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QSignalSpy asked(&chart, &ChartWidget::DetailNeeded);

    ZoomAround(chart, every[zoomAt], zooms);
    QVERIFY(asked.wait());
    const ViewBox view = asked.last().at(0).value<ViewBox>();
    QCOMPARE(view, chart.CurrentView());
    QVERIFY(chart.DetailPending());
    QVERIFY(chart.NeedsDetail());

    chart.DeliverDetail(view, Recorded(mode, view, every));
    // Every point in list order: falling times went to the front.
    if (every.front().x > every.back().x) std::reverse(every.begin(), every.end());
    QVERIFY(chart.ShowsDetail());
    QVERIFY(!chart.DetailPending());
    QVERIFY(!chart.NeedsDetail());
    for (double ratio : {1.0, 2.0}) {
        const QImage detail = chart.RenderToImage(ratio);
        const QImage full = chart.RenderToImage(every, ratio);
        QVERIFY2(detail == full, qPrintable(QString("%1 pixels differ").arg(DifferingPixels(detail, full))));
    }
    // A view it has the points for asks for nothing more; the whole range
    // is the run's own store again.
    chart.repaint();
    QCoreApplication::processEvents();
    QCOMPARE(asked.count(), 1);
    chart.UndoZoom();
    QVERIFY(!chart.ShowsDetail());
}

void ZoomDetailTest::lateOrCancelledDetailIsNeverDrawn() {
    std::vector<ChartPoint> every;
    PointStore store(Thinning::TimeSeries);
    for (int i = 1; i <= 400'000; ++i) {
        every.push_back({i * 1e-5, std::sin(3 * i * 1e-5), kRed});
        store.Add(every.back(), ValueOrder::Ascending);
    }
    ChartWidget chart(Thinning::TimeSeries);
    chart.Series().AdoptStore(std::move(store));
    chart.resize(400, 250);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QSignalSpy asked(&chart, &ChartWidget::DetailNeeded);
    QSignalSpy cancelled(&chart, &ChartWidget::DetailCancelled);

    ZoomAround(chart, every[100'000]);
    QVERIFY(asked.wait());
    const ViewBox older = asked.last().at(0).value<ViewBox>();
    // A newer zoom replaces the view asked for: the older one's points come
    // too late.
    ZoomAround(chart, every[100'000]);
    QVERIFY(asked.wait());
    const ViewBox newer = asked.last().at(0).value<ViewBox>();
    QVERIFY(!(older == newer));
    chart.DeliverDetail(older, Recorded(Thinning::TimeSeries, older, every));
    QVERIFY(!chart.ShowsDetail());
    QVERIFY(chart.DetailPending());

    // New points (a START, NEW) end the wait; what was asked for before is dropped.
    chart.Series().Clear();
    for (const ChartPoint& p : every) chart.Series().AddXY(p.x, p.y, QString(), Qt::red);
    QVERIFY(!chart.DetailPending());
    chart.DeliverDetail(newer, Recorded(Thinning::TimeSeries, newer, every));
    QVERIFY(!chart.ShowsDetail());

    // Escape gives the wait up: the coarse picture stays, and is not asked for again.
    QVERIFY(asked.wait());
    const ViewBox again = asked.last().at(0).value<ViewBox>();
    QCOMPARE(again, newer);
    QTest::keyClick(&chart, Qt::Key_Escape);
    QCOMPARE(cancelled.count(), 1);
    QVERIFY(!chart.DetailPending());
    chart.DeliverDetail(again, Recorded(Thinning::TimeSeries, again, every));
    QVERIFY(!chart.ShowsDetail());
    chart.repaint();
    QCoreApplication::processEvents();
    QCOMPARE(asked.count(), 3);
}

}  // namespace zevlon

QTEST_MAIN(zevlon::ZoomDetailTest)
#include "zoom_detail_test.moc"
