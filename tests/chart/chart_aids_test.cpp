// What a chart draws besides its series: the overlay a provider computes for
// the view, the earlier curves, the dots at the steps and the double click.
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <vector>

#include "chart/chart_widget.h"
#include "chart/pointer_readout.h"
#include "chart/step_dots.h"
#include "pixel_counts.h"

namespace zevlon {
namespace {

// A shown path chart at the layout's size with a line from (0, 0) to (10, 4).
bool ShownWithALine(ChartWidget& chart) {
    chart.resize(400, 250);
    // Insertion order keeps the points joined as they were added, as a path needs, whatever their
    // x.
    chart.Series().SetXOrder(ValueOrder::Insertion);
    chart.Series().AddXY(0, 0, QString(), Qt::blue);
    chart.Series().AddXY(10, 4, QString(), Qt::blue);
    chart.show();
    // False if the window does not appear in time; the tests then stop at their QVERIFY.
    return QTest::qWaitForWindowExposed(&chart);
}

const QColor kOverlayGreen(0, 128, 0);

}  // namespace

class ChartAidsTest : public QObject {
    Q_OBJECT

private slots:
    // The provider is asked for each new view (zoom, pan, resize) and only
    // then; what it returns is drawn in every picture of the chart.
    void overlayFollowsTheView() {
        ChartWidget chart(Thinning::Path);
        QVERIFY(ShownWithALine(chart));
        const QImage plain = chart.RenderToImage(1);
        chart.SetOverlayProvider([](const OverlayView&) { return ChartOverlay{}; });
        QCOMPARE(chart.RenderToImage(1), plain);  // an empty overlay draws nothing

        std::vector<OverlayView> asked;
        chart.SetOverlayProvider([&](const OverlayView& view) {
            asked.push_back(view);
            ChartOverlay overlay;
            // A level line at y = 2 across the whole view; taking its ends from the view shows
            // that the provider's argument is what gets drawn.
            overlay.polylines.push_back({{{view.x.lo, 2}, {view.x.hi, 2}}, kOverlayGreen});
            return overlay;
        });
        const QImage drawn = chart.RenderToImage(1);
        // The line runs the width of the plot in a chart 400 pixels wide, so it must change more
        // than 300 pixels even though it crosses the blue line at (5, 2).
        QVERIFY(DifferingPixels(drawn, plain) > 300);
        QCOMPARE(chart.RenderToImage(2).size(), QSize(800, 500));
        (void)chart.grab();
        // Three pictures were made by now, at scale 1, at scale 2 and by grab, yet the provider
        // was asked once: neither the scale nor a repaint is a new view.
        QCOMPARE(asked.size(), 1u);
        QCOMPARE(asked.front().x, (AxisRange{0, 10}));
        QCOMPARE(asked.front().plotPixels, chart.PlotRect().size());

        chart.resize(500, 300);
        (void)chart.RenderToImage(1);
        QCOMPARE(asked.size(), 2u);
        QCOMPARE(asked.back().plotPixels, chart.PlotRect().size());
        const QRect wall = chart.PlotRect();
        // A left drag from near the top left corner to the centre zooms in. The centre is about x
        // = 5, so the new upper end must be below 10.
        QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, wall.topLeft() + QPoint(20, 20));
        QTest::mouseMove(&chart, wall.center());
        QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, wall.center());
        (void)chart.RenderToImage(1);
        QCOMPARE(asked.size(), 3u);
        QVERIFY(asked.back().x.hi < 10);
        // The view is unchanged here, so the fourth request can come only from RefreshOverlay.
        chart.RefreshOverlay();
        (void)chart.RenderToImage(1);
        QCOMPARE(asked.size(), 4u);
    }

    void markerReadoutReplacesTheCoordinates() {
        ChartWidget chart(Thinning::Path);
        chart.SetNumberSeparators(u',', u' ');
        QVERIFY(ShownWithALine(chart));
        chart.SetOverlayProvider([](const OverlayView&) {
            ChartOverlay overlay;
            overlay.markers.push_back({{5, 2}, Qt::yellow, QStringLiteral("равновесие")});
            return overlay;
        });
        const QRect wall = chart.PlotRect();
        // The axes span 0 to 10 and 0 to 4, so the marker at (5, 2) is in the middle of the plot.
        // The first and last pixels stand for the ends, hence width - 1: in a plot 301 wide the
        // middle is 150 from the left.
        const QPoint marker(wall.left() + (wall.width() - 1) / 2, wall.top() + (wall.height() - 1) / 2);
        // Three pixels across and two up still count as on the marker, while twelve across do not.
        // The exact reach between the two is left open.
        QTest::mouseMove(&chart, marker + QPoint(3, -2));
        QCOMPARE(chart.PointerReadout(), QStringLiteral("равновесие"));
        QTest::mouseMove(&chart, marker + QPoint(12, 0));
        QVERIFY(chart.PointerReadout().startsWith(QStringLiteral("x = ")));
        QVERIFY(PixelsOfColour(chart.RenderToImage(1), QColor(Qt::yellow).rgb()) > 10);
    }

    // The readout's box takes the first corner (top right, bottom left, top
    // left, bottom right) that holds neither the pointer nor a marked point,
    // or else the one that covers fewest.
    void readoutBoxKeepsClearOfMarks_data() {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QList<QPointF>>("marks");
        QTest::addColumn<QPoint>("corner");
        const QPoint topRight(302, 10), bottomLeft(10, 176), topLeft(10, 10), bottomRight(302, 176);
        const QPoint middle(200, 100);
        QTest::newRow("nothing in the way") << middle << QList<QPointF>{} << topRight;
        QTest::newRow("pointer top right") << QPoint(380, 12) << QList<QPointF>{} << bottomLeft;
        QTest::newRow("marks top right") << middle << QList<QPointF>{{360, 20}, {340, 25}} << bottomLeft;
        QTest::newRow("marks along the top, pointer bottom left")
            << QPoint(20, 185) << QList<QPointF>{{30, 15}, {360, 15}} << bottomRight;
        QTest::newRow("a mark just outside the box's reach") << middle << QList<QPointF>{{290, 40}} << topRight;
        QTest::newRow("every corner taken: the fewest")
            << middle << QList<QPointF>{{360, 15}, {350, 20}, {20, 185}, {30, 180}, {20, 15}, {360, 185}, {350, 180}}
            << topLeft;
    }

    void readoutBoxKeepsClearOfMarks() {
        QFETCH(QPoint, pointer);
        QFETCH(QList<QPointF>, marks);
        QFETCH(QPoint, corner);
        const QRect wall(QPoint(6, 6), QPoint(395, 199));  // 390 x 194
        const std::vector<QPointF> keepClear(marks.begin(), marks.end());
        const QRect box = PointerReadoutBox(wall, QSize(84, 14), pointer, keepClear);
        QCOMPARE(box.size(), QSize(90, 20));
        QCOMPARE(box.topLeft(), corner);
    }

    void earlierCurvesAreLighterAndSpannedByTheAxes() {
        ChartWidget chart(Thinning::Path);
        QVERIFY(ShownWithALine(chart));
        chart.KeepSeriesAsEarlierCurve();
        // The kept curve must survive the clearing of the series it was taken from.
        chart.Series().Clear();
        chart.Series().AddXY(20, -4, QString(), Qt::blue);
        chart.Series().AddXY(30, 0, QString(), Qt::blue);
        // The axes cover both curves: x from 0 to 10 and from 20 to 30 give 0 to 30, y from 0 to 4
        // and from -4 to 0 give -4 to 4.
        QCOMPARE(chart.Range(ChartWidget::Axis::Bottom), (AxisRange{0, 30}));
        QCOMPARE(chart.Range(ChartWidget::Axis::Left), (AxisRange{-4, 4}));
        const QImage both = chart.RenderToImage(1);
        // The lighter blue equals 40% pure blue over white: 0.6 * 255 = 153 = 0x99 in red and
        // green.
        QVERIFY(PixelsOfColour(both, qRgb(0x99, 0x99, 0xFF)) > 50);
        QVERIFY(PixelsOfColour(both, qRgb(0, 0, 0xFF)) > 50);
        chart.ClearEarlierCurves();
        // With the earlier curve gone the axis shrinks to the current series alone.
        QCOMPARE(chart.Range(ChartWidget::Axis::Bottom), (AxisRange{20, 30}));
        QCOMPARE(PixelsOfColour(chart.RenderToImage(1), qRgb(0x99, 0x99, 0xFF)), 0);
    }

    // Ten points inside the plot (the two at its ends set the ranges) lie far
    // apart; thousands of close ones do not.
    void stepDotsOnlyWhereStepsLieApart() {
        ChartWidget chart(Thinning::Path);
        chart.resize(400, 250);
        chart.Series().SetXOrder(ValueOrder::Insertion);
        chart.Series().AddXY(0, 0, QString(), Qt::blue);
        for (int i = 1; i <= 10; ++i) chart.Series().AddXY(i, 1 + 0.5 * (i % 2), QString(), Qt::blue);
        chart.Series().AddXY(11, 3, QString(), Qt::blue);
        const QImage line = chart.RenderToImage(1);
        chart.SetStepDots(true);
        const QImage dotted = chart.RenderToImage(1);
        // Each dot is a 5 x 5 square of a colour of its own, over the line
        // (the two at the plot's ends cut by its edges).
        QCOMPARE(PixelsOfColour(line, kStepDotColour.rgb()), 0);
        QVERIFY(PixelsOfColour(dotted, kStepDotColour.rgb()) >= 10 * 25);

        chart.Series().Clear();
        for (int i = 0; i < 5000; ++i) chart.Series().AddXY(i / 500.0, std::sin(i / 50.0), QString(), Qt::blue);
        const QImage dense = chart.RenderToImage(1);
        chart.SetStepDots(false);
        QCOMPARE(dense, chart.RenderToImage(1));
    }

    void doubleClickNamesThePointAndDoesNotZoom() {
        ChartWidget chart(Thinning::Path);
        QVERIFY(ShownWithALine(chart));
        QSignalSpy clicked(&chart, &ChartWidget::PlotDoubleClicked);
        const QRect wall = chart.PlotRect();
        // The top left pixel of the plot stands for the lowest x and the highest y, which is (0,
        // 4) for this line.
        QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, wall.topLeft());
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.front().at(0).toDouble(), 0.0);
        QCOMPARE(clicked.front().at(1).toDouble(), 4.0);
        QVERIFY(!chart.IsZoomed());
        QTest::mouseDClick(&chart, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));  // the margin
        QTest::mouseDClick(&chart, Qt::RightButton, Qt::NoModifier, wall.center());
        // Neither the click in the margin nor the one with the right button adds a signal.
        QCOMPARE(clicked.size(), 1);
    }

    void roundedAsTheReadoutShows() {
        ChartWidget chart(Thinning::Path);
        QVERIFY(ShownWithALine(chart));
        // The two values together pin rounding to three decimals: four significant digits would
        // also give 3.142 but would keep -0.00049. The comparison takes 0.0 and -0.0 as equal, so
        // the sign of the zero is not checked.
        QCOMPARE(chart.RoundedAsReadout(ChartWidget::Axis::Bottom, 3.14159), 3.142);
        QCOMPARE(chart.RoundedAsReadout(ChartWidget::Axis::Left, -0.00049), -0.0);
    }

    // A moved moment repaints only around its ring and readouts, from the
    // panel as last painted whole: there it is what a whole repaint draws,
    // also after a change of the panel that a whole repaint followed.
    void momentRepaintsFromTheLastWholePanel() {
        ChartWidget chart(Thinning::Path);
        QVERIFY(ShownWithALine(chart));
        QImage screen(chart.size(), QImage::Format_RGB32);
        chart.render(&screen);  // whole
        const QRect wall = chart.PlotRect();
        const auto ringAt = [&](double x, double y) {
            const QPoint at(wall.left() + static_cast<int>(std::lround(x / 10 * (wall.width() - 1))),
                            wall.bottom() - static_cast<int>(std::lround(y / 4 * (wall.height() - 1))));
            return QRect(at - QPoint(12, 12), at + QPoint(12, 12));
        };
        const auto sameIn = [](const QImage& a, const QImage& b, const QRect& area) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (a.pixel(x, y) != b.pixel(x, y)) return false;
            return true;
        };
        chart.SetMoment(OverlayPoint{5, 2}, QStringLiteral("t = 5"));
        // render() puts the region's corner at the offset given.
        chart.render(&screen, ringAt(5, 2).topLeft(), QRegion(ringAt(5, 2)));
        QVERIFY(sameIn(screen, chart.RenderToImage(1), ringAt(5, 2)));
        QVERIFY(DifferingPixels(screen, [&] {
                    ChartWidget plain(Thinning::Path);
                    (void)ShownWithALine(plain);
                    return plain.RenderToImage(1);
                }()) > 20);  // the ring is there

        // A line through the next ring's place, then the whole repaint it asks for.
        chart.SetOverlayProvider([](const OverlayView& view) {
            ChartOverlay overlay;
            overlay.polylines.push_back({{{view.x.lo, 3}, {view.x.hi, 3}}, kOverlayGreen});
            return overlay;
        });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        chart.SetMoment(OverlayPoint{7.5, 3}, QStringLiteral("t = 7"));
        chart.render(&screen, ringAt(7.5, 3).topLeft(), QRegion(ringAt(7.5, 3)));
        QVERIFY(sameIn(screen, chart.RenderToImage(1), ringAt(7.5, 3)));
    }
};

}  // namespace zevlon

// Supplies main with a QApplication, which widgets need. The moc file is included after it because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(zevlon::ChartAidsTest)
#include "chart_aids_test.moc"
