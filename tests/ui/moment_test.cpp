// One moment on both charts: the pointer over z(t) or over the phase portrait
// marks the pass's step nearest it on both, the arrow keys step it along the
// pass, NEW unmarks it; playback moves it and the ball by a fake clock, and
// saves itself as an animated PNG.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <limits>

#include "chart/chart_widget.h"
#include "simulation/playback.h"
#include "ui/charts/moment_marker.h"
#include "ui/charts/playback_animation.h"
#include "ui/charts/playback_window.h"
#include "ui/files/result_commands.h"
#include "ui/files/save_prompts.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

// The pixel of data (x, y) on `chart`'s plot: lo and hi at its first and last pixels.
QPoint PixelOf(const ChartWidget& chart, double x, double y) {
    const QRect wall = chart.PlotRect();
    const AxisRange xr = chart.Range(ChartWidget::Axis::Bottom), yr = chart.Range(ChartWidget::Axis::Left);
    return QPoint(wall.left() + static_cast<int>(std::lround((x - xr.lo) / (xr.hi - xr.lo) * (wall.width() - 1))),
                  wall.bottom() - static_cast<int>(std::lround((y - yr.lo) / (yr.hi - yr.lo) * (wall.height() - 1))));
}

double PixelDistance(const ChartWidget& chart, const TrajectoryPoint& p, QPoint pointer) {
    const QPoint at = PixelOf(chart, p.Z, p.V);
    return std::hypot(at.x() - pointer.x(), at.y() - pointer.y());
}

// Both charts ring the marked step: (t, z) and (z, v), with one readout.
void VerifyMarkedOnBoth(MainWindow& f, std::size_t index) {
    const TrajectoryPoint& p = f.Marker().Trace().Points()[index];
    QCOMPARE(f.Marker().Index().value(), index);
    QCOMPARE(f.Chart1->Moment()->x, p.T);
    QCOMPARE(f.Chart1->Moment()->y, p.Z);
    QCOMPARE(f.Chart2->Moment()->x, p.Z);
    QCOMPARE(f.Chart2->Moment()->y, p.V);
    QVERIFY(f.Chart1->MomentReadout().startsWith(QStringLiteral("t = ")));
    QVERIFY(f.Chart1->MomentReadout().contains(QStringLiteral("; E = ")));
    QCOMPARE(f.Chart2->MomentReadout(), f.Chart1->MomentReadout());
}

struct FakeClock : PlaybackClock {
    double now = 50;
    double Seconds() const override { return now; }
};

// Answers the file dialog with one name.
class OneName : public SavePrompts {
public:
    explicit OneName(QString name) : name_(std::move(name)) {}
    QString AskSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return name_; }
    void ShowMessage(QWidget*, QMessageBox::Icon, const QString& text) override { QFAIL(qPrintable(text)); }

private:
    QString name_;
};

// The step playback must show at run time `t`: the one nearest it.
std::size_t StepAt(std::span<const TrajectoryPoint> points, double t) {
    std::size_t best = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (std::fabs(points[i].T - t) < std::fabs(points[best].T - t)) best = i;
    return best;
}

class MomentTest : public QObject {
    Q_OBJECT
private slots:
    void pointerOnEitherChartMarksTheNearestStep() {
        ShownWindow w;
        MainWindow& f = *w.form;
        QVERIFY(!f.Marker().HasRun());
        w.Start();
        const auto points = f.Marker().Trace().Points();
        QVERIFY(points.size() > 100);
        QCOMPARE(points.back().T, f.Settings().Duration);

        // z(t) at t = 5: the step nearest the pointer's time, by every step's distance.
        const QPoint onTime = PixelOf(*f.Chart1, 5, f.Chart1->Range(ChartWidget::Axis::Left).lo);
        QTest::mouseMove(f.Chart1, onTime - QPoint(0, 3));
        const double t = f.Chart1->PointerData()->x;
        QVERIFY(std::fabs(t - 5) < 0.1);
        double nearest = std::numeric_limits<double>::infinity();
        for (const TrajectoryPoint& p : points) nearest = std::min(nearest, std::fabs(p.T - t));
        const std::size_t byTime = f.Marker().Index().value();
        QCOMPARE(std::fabs(points[byTime].T - t), nearest);
        VerifyMarkedOnBoth(f, byTime);
        // In the user's separators.
        QVERIFY(f.Chart1->MomentReadout().contains(QLatin1Char(',')));
        QVERIFY(!f.Chart1->MomentReadout().contains(QLatin1Char('.')));

        // The phase portrait at the pixel of a step a third of the way: that
        // step or one no farther from the pointer on the screen.
        const std::size_t third = points.size() / 3;
        const QPoint onPlane = PixelOf(*f.Chart2, points[third].Z, points[third].V);
        QTest::mouseMove(f.Chart2, onPlane);
        const std::size_t byPlace = f.Marker().Index().value();
        QVERIFY(PixelDistance(*f.Chart2, points[byPlace], onPlane) <= PixelDistance(*f.Chart2, points[third], onPlane));
        VerifyMarkedOnBoth(f, byPlace);
        // The pointer's own coordinates stay in its readout, under the axes' names.
        QVERIFY(f.Chart2->PointerReadout().startsWith(QStringLiteral("z = ")));
        QVERIFY(f.Chart2->PointerReadout().contains(QStringLiteral("; v = ")));
    }

    void arrowKeysStepAlongThePass() {
        ShownWindow w;
        MainWindow& f = *w.form;
        w.Start();
        const std::size_t last = f.Marker().Trace().Points().size() - 1;
        f.Chart2->setFocus();
        QTest::keyClick(f.Chart2, Qt::Key_Right);  // from nothing marked: the first step
        VerifyMarkedOnBoth(f, 0);
        QTest::keyClick(f.Chart2, Qt::Key_Left);  // held at the first
        VerifyMarkedOnBoth(f, 0);
        QTest::keyClick(f.Chart2, Qt::Key_Right);
        QTest::keyClick(f.Chart2, Qt::Key_Right);
        VerifyMarkedOnBoth(f, 2);
        f.Chart1->setFocus();
        QTest::keyClick(f.Chart1, Qt::Key_Left);
        VerifyMarkedOnBoth(f, 1);
        for (int i = 0; i < 12; ++i) QTest::keyClick(f.Chart1, Qt::Key_Right, Qt::ShiftModifier);
        VerifyMarkedOnBoth(f, last);

        w.Click(f.Button3);  // NEW
        QVERIFY(!f.Marker().HasRun());
        QVERIFY(!f.Chart1->Moment() && !f.Chart2->Moment());
        QVERIFY(f.Chart1->MomentReadout().isEmpty());
    }

    void playbackFollowsTheClock() {
        ShownWindow w;
        MainWindow& f = *w.form;
        FakeClock clock;
        f.Player().SetClock(clock);
        QVERIFY(!f.Player().CanPlay());
        w.Start();
        const auto points = f.Marker().Trace().Points();
        PlaybackWindow& player = f.Player();
        const auto verifyAt = [&](double t) {
            player.Tick();
            QCOMPARE(player.State().Time(), t);
            const std::size_t step = StepAt(points, t);
            QCOMPARE(f.Marker().Index().value(), step);
            QCOMPARE(f.Chart2->Moment()->x, points[step].Z);
            QCOMPARE(player.Axis().Ball().value(), points[step].Z);
        };

        f.Chart1->setFocus();
        QTest::keyClick(f.Chart1, Qt::Key_Space);
        QVERIFY(player.isVisible());
        QVERIFY(player.StateText().startsWith(QStringLiteral("воспроизведение")));
        clock.now += 2;
        verifyAt(2);
        const int lowBall = player.Axis().BallY();
        player.SetSpeed(0.5);
        clock.now += 2;
        verifyAt(3);
        QVERIFY(player.StateText().contains(QStringLiteral("×0,5")));
        QVERIFY(player.Axis().BallY() != lowBall);  // the ball has risen or fallen with z

        f.Chart2->setFocus();
        QTest::keyClick(f.Chart2, Qt::Key_Space);  // pause
        clock.now += 5;
        verifyAt(3);
        QVERIFY(player.StateText().startsWith(QStringLiteral("пауза")));
        player.Seek(7.25);  // the slider's scrub
        verifyAt(7.25);
        player.Play();
        clock.now += 100;
        verifyAt(f.Settings().Duration);
        QVERIFY(player.StateText().startsWith(QStringLiteral("конец")));

        // NEW: nothing to play.
        w.Click(f.Button3);
        QVERIFY(!player.CanPlay());
        QCOMPARE(player.StateText(), QStringLiteral("нет кривых"));
    }

    void savesAnAnimatedPng() {
        ShownWindow w;
        MainWindow& f = *w.form;
        w.Start();
        QTemporaryDir folder;
        const QString name = folder.filePath(QStringLiteral("run.png"));
        f.Results().SetPrompts(std::make_unique<OneName>(name));
        f.Chart1->setFocus();
        QTest::keyClick(f.Chart1, Qt::Key_Right);
        f.Player().SetSpeed(10);  // ten times fewer frames than at x1
        f.Player().SaveAnimation();
        QVERIFY(f.Marker().Index().has_value());  // the moment back where it was: playback's start

        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // acTL right after the header: as many frames as playback's frame times.
        const std::size_t frames =
            FrameTimes(f.Settings().Duration, 10, kAnimationFramesPerSecond, kAnimationMaxFrames).size();
        QCOMPARE(bytes.mid(37, 4), QByteArray("acTL"));
        QCOMPARE(static_cast<std::size_t>(qFromBigEndian<quint32>(bytes.constData() + 41)), frames);
        QCOMPARE(bytes.count("fcTL"), static_cast<qsizetype>(frames));
        // A reader that knows no animation sees the first frame: both charts side by side.
        const QImage first = QImage::fromData(bytes, "PNG");
        QCOMPARE(first.width(), f.Chart1->width() + f.Chart2->width());
    }
};

}  // namespace
}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::MomentTest)
#include "moment_test.moc"
