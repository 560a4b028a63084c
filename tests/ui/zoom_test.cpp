// A deep zoom on the window's time chart after a long START: the replay's
// points draw the pass itself, not the store's coarse cells, and a START,
// NEW or a cancel while it runs leaves no curve of the replay behind.
#include <QTest>
#include <cmath>
#include <vector>

#include "chart/chart_widget.h"
#include "chart/line_series.h"
#include "simulation/energy.h"
#include "simulation/run.h"
#include "ui/app/app_title.h"
#include "ui/charts/detail_replay.h"
#include "ui/form/command_registry.h"
#include "ui/run/chart_store_sink.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

// Every point of a pass as the time chart plots it: the position, or the
// energy, against time.
class TimePoints : public TrajectorySink {
public:
    TimePoints(const ModelParams& params, bool energy) : params_(params), energy_(energy) {}
    void OnPoints(std::span<const TrajectoryPoint> points) override {
        for (const TrajectoryPoint& p : points)
            all.push_back({p.T, energy_ ? MechanicalEnergy(params_, p.Z, p.V) : p.Z, kTimePointRgb});
    }
    std::vector<ChartPoint> all;

private:
    ModelParams params_;
    bool energy_;
};

std::vector<ChartPoint> PassAsPlotted(const MainWindow& form, std::int64_t steps, bool energy = false) {
    TimePoints sink(form.Params(), energy);
    ReplayRun(form.Params(), form.Settings(), static_cast<std::int32_t>(steps), sink);
    return std::move(sink.all);
}

// What the time chart plots, chosen as from its menu; kept by the window
// for its next session, so every test chooses.
void PlotOnTimeChart(MainWindow& form, const QString& text) {
    for (const FormCommand& command : form.Registry().Commands())
        if (command.Owner == form.Chart1 && command.Text == text) command.Run();
}

QPoint PixelOf(const ChartWidget& chart, const ChartPoint& p) {
    const QRect wall = chart.PlotRect();
    const AxisRange x = chart.Range(ChartWidget::Axis::Bottom), y = chart.Range(ChartWidget::Axis::Left);
    return QPoint(
        static_cast<int>(std::lround(wall.left() + (p.x - x.lo) / (x.hi - x.lo) * (wall.right() - wall.left()))),
        static_cast<int>(std::lround(wall.bottom() - (p.y - y.lo) / (y.hi - y.lo) * (wall.bottom() - wall.top()))));
}

// Two left drags of 16 x 12 pixels around the point, as a user zooms in.
void ZoomTwiceAround(ChartWidget& chart, const ChartPoint& p) {
    for (int i = 0; i < 2; ++i) {
        const QPoint at = PixelOf(chart, p);
        QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, at - QPoint(8, 6));
        QTest::mouseMove(&chart, at);
        QTest::mouseMove(&chart, at + QPoint(8, 6));
        QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, at + QPoint(8, 6));
    }
}

// The longest horizontal run of the curve's colour inside the plot: a
// staircase shows as long flat runs on a steep part of the curve.
int LongestFlatRun(const QImage& image, const QRect& wall) {
    int longest = 0;
    for (int y = wall.top() + 1; y < wall.bottom(); ++y) {
        int run = 0;
        for (int x = wall.left() + 1; x < wall.right(); ++x) {
            run = (image.pixel(x, y) & 0xFFFFFF) == kTimePointRgb ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

bool DrawsAsEveryPoint(const ChartWidget& chart, const std::vector<ChartPoint>& every) {
    for (double ratio : {1.0, 2.0})
        if (chart.RenderToImage(ratio) != chart.RenderToImage(every, ratio)) return false;
    return true;
}

}  // namespace

class ZoomTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallApplicationTitle(); }

    void deepZoomDrawsThePassItself_data() {
        QTest::addColumn<QString>("quantity");
        QTest::newRow("z(t)") << "z(t)";
        QTest::newRow("E(t)") << "E(t)";
    }

    // Two zooms near t = 5 take the view far past the store's cells; there
    // the position falls steeply.
    void deepZoomDrawsThePassItself() {
        QFETCH(QString, quantity);
        ShownWindow w;
        PlotOnTimeChart(*w.form, quantity);
        w.form->Edit6->setText(QStringLiteral("1E-4"));
        w.Start();
        ChartWidget& chart = *w.form->Chart1;
        const std::int64_t steps = w.form->Series1->Count();
        const std::vector<ChartPoint> every = PassAsPlotted(*w.form, steps, quantity == "E(t)");
        ZoomTwiceAround(chart, every[steps / 2 - 1]);
        QVERIFY(QTest::qWaitFor([&] { return chart.ShowsDetail() && !chart.DetailPending(); }, 60000));
        QVERIFY(!chart.NeedsDetail());
        QVERIFY(DrawsAsEveryPoint(chart, every));
        if (quantity != "z(t)") return;
        const int flat = LongestFlatRun(chart.RenderToImage(1.0), chart.PlotRect());
        QVERIFY2(flat <= 3, qPrintable(QString("a flat run of %1 pixels").arg(flat)));
    }

    void startNewOrCancelDuringAReplay_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("NEW") << "NEW";
        QTest::newRow("START") << "START";
        QTest::newRow("Escape") << "Escape";
    }

    // A long pass, so the replay is most likely still running when the
    // action comes; the outcome must be the same if it has finished.
    void startNewOrCancelDuringAReplay() {
        QFETCH(QString, action);
        ShownWindow w;
        PlotOnTimeChart(*w.form, QStringLiteral("z(t)"));
        w.form->Edit6->setText(QStringLiteral("1E-5"));
        w.Start();
        ChartWidget& chart = *w.form->Chart1;
        ZoomTwiceAround(chart, {5.0, 0.6, kTimePointRgb});
        QVERIFY(QTest::qWaitFor([&] { return chart.DetailPending(); }, 10000));

        if (action == "NEW") {
            w.Click(w.form->Button3);
        } else if (action == "Escape") {
            QTest::keyClick(&chart, Qt::Key_Escape);
        } else {
            // A coarser pass, its curve a few pixels away in this view.
            w.form->Edit6->setText(QStringLiteral("1E-4"));
            w.Start();
        }
        QVERIFY(!w.form->TimeDetail().Running() || action == "START");
        QCoreApplication::processEvents();

        if (action == "START") {
            // Only the new pass's replay reaches the chart.
            QVERIFY(QTest::qWaitFor([&] { return chart.ShowsDetail() && !chart.DetailPending(); }, 60000));
            QVERIFY(DrawsAsEveryPoint(chart, PassAsPlotted(*w.form, w.form->Series1->Count())));
            return;
        }
        chart.repaint();
        QCoreApplication::processEvents();
        QVERIFY(!chart.ShowsDetail());
        QVERIFY(!chart.DetailPending());
        QVERIFY(!w.form->TimeDetail().Running());
        if (action == "NEW") QCOMPARE(w.form->Series1->Count(), std::int64_t{0});
        QVERIFY(w.errors.empty());
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::ZoomTest)
#include "zoom_test.moc"
