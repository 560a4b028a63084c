// The charts' teaching aids in the window: off by default and drawing nothing
// then, drawn and kept between sessions when switched on, a double click that
// starts a run from a point, earlier curves, and E(t) on the time chart.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "chart/chart_widget.h"
#include "chart/line_series.h"
#include "svg_text.h"
#include "ui/charts/curve_family_commands.h"
#include "ui/charts/plane_aids.h"
#include "ui/files/pictures.h"
#include "ui/files/result_commands.h"
#include "ui/form/command_registry.h"
#include "ui/form/method_selector.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

using Aid = PlaneAids::Aid;
constexpr Aid kAllAids[] = {Aid::Equilibrium, Aid::Nullclines, Aid::DirectionField, Aid::KeepCurves, Aid::StepDots};

// The item of `chart`'s own menu with `text`, as a right click fills it now.
struct ChartItem {
    QMenu menu;
    QAction* action = nullptr;
    ChartItem(MainWindow& form, ChartWidget& chart, const QString& text) {
        form.Registry().FillMenu(menu, &chart);
        for (QAction* a : menu.actions())
            if (a->text() == text && !action) action = a;
    }
};

// Clicks the item as the user would; false when the menu has no such item.
bool Choose(MainWindow& form, ChartWidget& chart, const QString& text) {
    ChartItem item(form, chart, text);
    if (!item.action) return false;
    item.action->trigger();
    // A menu's items run once its own event handling is over.
    QCoreApplication::processEvents();
    return true;
}

bool Checked(MainWindow& form, ChartWidget& chart, const QString& text) {
    ChartItem item(form, chart, text);
    return item.action && item.action->isCheckable() && item.action->isChecked();
}

const QString kAidTexts[] = {"Равновесие", "Нуль-изоклины", "Поле направлений", "Сохранять прежние кривые", "Шаги"};

// Data to the chart's pixels as its series maps them, lo and hi at the plot's ends.
QPoint PixelOf(const ChartWidget& chart, double x, double y) {
    const QRect wall = chart.PlotRect();
    const AxisRange xr = chart.Range(ChartWidget::Axis::Bottom), yr = chart.Range(ChartWidget::Axis::Left);
    return {wall.left() + static_cast<int>(std::lround((x - xr.lo) / (xr.hi - xr.lo) * (wall.width() - 1))),
            wall.bottom() - static_cast<int>(std::lround((y - yr.lo) / (yr.hi - yr.lo) * (wall.height() - 1)))};
}

double SpreadOfY(const LineSeries& series) { return series.Store().Bounds().maxY - series.Store().Bounds().minY; }

}  // namespace

class PlaneAidsTest : public QObject {
    Q_OBJECT

private slots:
    void offByDefaultAndDrawingNothing() {
        ShownWindow w;
        MainWindow& f = *w.form;
        for (Aid aid : kAllAids) QVERIFY(!f.Aids().IsOn(aid));
        for (const QString& text : kAidTexts) {
            QVERIFY2(ChartItem(f, *f.Chart2, text).action && !Checked(f, *f.Chart2, text), qPrintable(text));
            QVERIFY(!ChartItem(f, *f.Chart2, text).action->isChecked());
        }
        QVERIFY(Checked(f, *f.Chart1, QStringLiteral("z(t)")));
        QVERIFY(!Checked(f, *f.Chart1, QStringLiteral("E(t)")) &&
                ChartItem(f, *f.Chart1, QStringLiteral("E(t)")).action);
        QVERIFY(ChartItem(f, *f.Chart1, QStringLiteral("Шаги")).action);
        QVERIFY(!ChartItem(f, *f.Chart1, QStringLiteral("Равновесие")).action);
        w.Start();
        QCOMPARE(f.Chart1->Title(), QStringLiteral("X(t)"));
        // The aids' machinery adds not a pixel while they are off.
        const QImage withAidsOff = f.Chart2->RenderToImage(1);
        const QImage timeChart = f.Chart1->RenderToImage(1);
        f.Chart2->SetOverlayProvider({});
        QCOMPARE(f.Chart2->RenderToImage(1), withAidsOff);
        QCOMPARE(f.Chart1->RenderToImage(1), timeChart);
    }

    void planeAidsDrawAndAreKeptBetweenSessions() {
        QImage plain, aided;
        {
            ShownWindow w;
            MainWindow& f = *w.form;
            w.Start();
            plain = f.Chart2->RenderToImage(1);
            const QByteArray plainSvg = ChartSvg(*f.Chart2, QString());
            for (const char* text : {"Равновесие", "Нуль-изоклины", "Поле направлений"})
                QVERIFY(Choose(f, *f.Chart2, QString::fromUtf8(text)));
            QVERIFY(Checked(f, *f.Chart2, QStringLiteral("Нуль-изоклины")));
            aided = f.Chart2->RenderToImage(1);
            QVERIFY(aided != plain);
            // The drawing has the arrows as vectors, three strokes each.
            const QByteArray aidedSvg = ChartSvg(*f.Chart2, QString());
            QVERIFY(aidedSvg.count("<polyline") > plainSvg.count("<polyline") + 3 * 250);
            // It names its axes, and with aids drawn it has their legend;
            // the curve alone needs none.
            const QString plainWords = SvgText(plainSvg), aidedWords = SvgText(aidedSvg);
            for (const QString& text : {QStringLiteral("z, м"), QStringLiteral("v, м/с")}) {
                QVERIFY2(plainWords.contains(text), qPrintable(text));
                QVERIFY2(aidedWords.contains(text), qPrintable(text));
            }
            QVERIFY(!plainWords.contains(QStringLiteral("траектория")));
            for (const char* text : {"траектория v(z)", "поле направлений", "dz/dt = 0", "dv/dt = 0", "равновесие"})
                QVERIFY2(aidedWords.contains(QString::fromUtf8(text)), text);
            // The default run's spiral closes on the marked point.
            QTest::mouseMove(f.Chart2, PixelOf(*f.Chart2, 0.5247, 0));
            QCOMPARE(f.Chart2->PointerReadout(), QStringLiteral("Равновесие (устойчивый фокус): z = 0,5247; v = 0"));
            // A change of the regional settings reaches the readout at once.
            f.SetRegionalSettingsSource([] { return RegionalSeparators{".", QLatin1Char(',')}; });
            QCOMPARE(f.Chart2->PointerReadout(), QStringLiteral("Равновесие (устойчивый фокус): z = 0.5247; v = 0"));
        }
        MainWindow again;  // the same settings, not cleared
        QVERIFY(Checked(again, *again.Chart2, QStringLiteral("Нуль-изоклины")));
        QVERIFY(!again.Aids().IsOn(Aid::KeepCurves));
        QVERIFY(Choose(again, *again.Chart2, QStringLiteral("Нуль-изоклины")));
        QVERIFY(!QSettings(QStringLiteral("zevlon"), QStringLiteral("zevlon")).value("plane/nullclines").toBool());
    }

    void doubleClickStartsFromThePoint() {
        ShownWindow w;
        MainWindow& f = *w.form;
        w.Start();
        const QRect wall = f.Chart2->PlotRect();
        const QPoint at = wall.topLeft() + QPoint(wall.width() / 3, wall.height() / 4);
        QTest::mouseMove(f.Chart2, at);
        const QString readout = f.Chart2->PointerReadout();  // "z = 0,342; v = 1,27"
        QTest::mouseDClick(f.Chart2, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(f.RunInProgress());
        w.WaitForRun();
        QCOMPARE(QStringLiteral("z = %1; v = %2").arg(f.Edit3->text(), f.Edit4->text()), readout);
        QCOMPARE(f.Settings().InitialZ, f.Chart2->RoundedAsReadout(ChartWidget::Axis::Bottom, f.Settings().InitialZ));
        QVERIFY(f.Settings().InitialZ != 0 && f.Settings().InitialV != 0);
        QVERIFY(w.errors.empty());

        // During a run a double click changes nothing.
        f.Edit6->setText(QStringLiteral("1E-9"));
        w.Click(f.Button2);
        QVERIFY(f.RunInProgress());
        const QString z = f.Edit3->text(), v = f.Edit4->text();
        QTest::mouseDClick(f.Chart2, Qt::LeftButton, Qt::NoModifier, wall.center());
        QCOMPARE(f.Edit3->text(), z);
        QCOMPARE(f.Edit4->text(), v);
        f.CancelRun();
        w.WaitForRun();
    }

    void keptCurvesSurviveStartAndGoWithNew() {
        ShownWindow w;
        MainWindow& f = *w.form;
        w.Start();
        w.Start();
        QVERIFY(f.Chart2->Earlier().Empty());  // off: START replaces the curve
        QVERIFY(Choose(f, *f.Chart2, QStringLiteral("Сохранять прежние кривые")));
        for (const char* z : {"-1", "1"}) {
            f.Edit3->setText(QString::fromLatin1(z));
            w.Start();
        }
        QCOMPARE(f.Chart2->Earlier().Size(), 2u);
        QCOMPARE(f.Chart1->Earlier().Size(), 2u);
        // The axes span every curve: the earlier run from z = -1 reached lower
        // than the newest from z = 1.
        QVERIFY(f.Chart2->Range(ChartWidget::Axis::Bottom).lo < f.Series2->Store().Bounds().minX);
        // A failed START keeps them all.
        f.Edit8->setText(QStringLiteral("0"));
        w.Start();
        QCOMPARE(w.errors.size(), 1u);
        QCOMPARE(f.Chart2->Earlier().Size(), 2u);
        w.Click(f.Button3);
        QVERIFY(f.Chart1->Earlier().Empty() && f.Chart2->Earlier().Empty());
        QCOMPARE(f.Series2->Count(), 0);
        // After NEW the next run has no earlier curves, also once replayed for E(t).
        f.Edit8->setText(QStringLiteral("2"));
        w.Start();
        QVERIFY(Choose(f, *f.Chart1, QStringLiteral("E(t)")));
        w.WaitForRun();
        QCOMPARE(f.Chart1->Title(), QStringLiteral("E(t)"));
        QVERIFY(f.Chart1->Earlier().Empty() && f.Chart2->Earlier().Empty());
    }

    // Without drag Euler's energy grows, Runge-Kutta's barely moves; the time
    // chart follows the choice for the run shown and for the next START.
    // z(t), v(t) and E(t) exclude each other: radio items of one group, the
    // quantity shown the one checked.
    void timeQuantitiesAreRadioItems() {
        ShownWindow w;
        QMenu menu;
        w.form->Registry().FillMenu(menu, w.form->Chart1);
        QActionGroup* group = nullptr;
        int checked = 0;
        for (const QString& text : {QStringLiteral("z(t)"), QStringLiteral("v(t)"), QStringLiteral("E(t)")}) {
            QAction* item = nullptr;
            for (QAction* a : menu.actions())
                if (a->text() == text) item = a;
            QVERIFY2(item && item->actionGroup(), qPrintable(text));
            QVERIFY(item->actionGroup()->isExclusive());
            if (group) QCOMPARE(item->actionGroup(), group);
            group = item->actionGroup();
            checked += item->isChecked();
        }
        QCOMPARE(checked, 1);
        QVERIFY(Checked(*w.form, *w.form->Chart1, QStringLiteral("z(t)")));
        // The aids stay check boxes of their own.
        ChartItem steps(*w.form, *w.form->Chart1, QStringLiteral("Шаги"));
        QVERIFY(steps.action && !steps.action->actionGroup());
    }

    void energyShowsTheMethodsDrift() {
        ShownWindow w;
        MainWindow& f = *w.form;
        f.Edit1->setText(QStringLiteral("0"));
        w.Start();
        const QRect wall = f.Chart1->PlotRect();
        QTest::mousePress(f.Chart1, Qt::LeftButton, Qt::NoModifier, wall.topLeft() + QPoint(5, 5));
        QTest::mouseMove(f.Chart1, wall.center());
        QTest::mouseRelease(f.Chart1, Qt::LeftButton, Qt::NoModifier, wall.center());
        QVERIFY(f.Chart1->IsZoomed());
        QVERIFY(Choose(f, *f.Chart1, QStringLiteral("E(t)")));
        QVERIFY(f.RunInProgress());  // the shown run is replayed for its energy
        w.WaitForRun();
        QCOMPARE(f.Chart1->Title(), QStringLiteral("E(t)"));
        QVERIFY(!f.Chart1->IsZoomed());  // the energies in sight
        const double euler = SpreadOfY(*f.Series1);
        QVERIFY2(euler > 0.1, qPrintable(QString::number(euler)));
        QVERIFY(std::fabs(f.Series1->Store().Stored(0).y - 1.3 * 9.81 * 2) < 0.1);

        // Runge-Kutta at the accuracy Euler's tolerance of 0,1 stands for (a
        // tenth of the position over a pass): at 0,1 it takes steps of 0,5.
        f.RadioGroup1->SetItemIndex(1);
        f.Edit6->setText(QStringLiteral("0,001"));
        w.Start();
        QCOMPARE(f.Chart1->Title(), QStringLiteral("E(t)"));
        QVERIFY2(SpreadOfY(*f.Series1) < euler / 100, qPrintable(QString::number(SpreadOfY(*f.Series1))));

        QVERIFY(Choose(f, *f.Chart1, QStringLiteral("v(t)")));
        w.WaitForRun();
        QCOMPARE(f.Chart1->Title(), QStringLiteral("v(t)"));
        QCOMPARE(f.Series1->Store().Bounds().maxY, f.Series2->Store().Bounds().maxY);
        QVERIFY(Choose(f, *f.Chart1, QStringLiteral("z(t)")));
        w.WaitForRun();
        QCOMPARE(f.Chart1->Title(), QStringLiteral("X(t)"));
        QCOMPARE(f.Series1->Store().Bounds().maxY, f.Series2->Store().Bounds().maxX);
    }

    // «Семейство»: k from 0 to 1 in five values, each curve as a START with
    // its k draws it, a colour and a legend line a value; E(t) runs it again,
    // START replaces it.
    void familyOfCurvesWithItsLegend() {
        ShownWindow w;
        MainWindow& f = *w.form;
        w.Start();
        QSignalSpy drawn(&f.Family(), &FamilyCommands::Drawn);
        f.Family().Start({.Parameter = FamilyParameter::Drag, .From = 0, .To = 1, .Count = 5});
        QVERIFY(drawn.wait(60000));
        QCOMPARE(f.Series2->Count(), 0);
        QCOMPARE(f.Chart1->Earlier().Size(), 5u);
        QCOMPARE(f.Chart2->Earlier().Size(), 5u);
        QStringList legend;
        for (const ChartWidget::LegendEntry& entry : f.Chart2->Legend()) legend << entry.text;
        QCOMPARE(legend, QStringList({"k = 0", "k = 0,25", "k = 0,5", "k = 0,75", "k = 1"}));
        QCOMPARE(f.Chart2->Legend().front().colour.rgb() & 0xFFFFFFu, f.Chart2->Earlier().Curve(0).Stored(0).rgb);
        QVERIFY(f.Chart2->Earlier().Curve(0).Stored(0).rgb != f.Chart2->Earlier().Curve(4).Stored(0).rgb);
        const Extent familyLast = f.Chart2->Earlier().Curve(3).Bounds();

        QVERIFY(Choose(f, *f.Chart1, QStringLiteral("E(t)")));
        QVERIFY(drawn.wait(60000));
        QCOMPARE(f.Chart1->Legend().size(), 5u);
        QVERIFY(f.Chart1->Earlier().Curve(0).Bounds().maxY > 20);  // energies, not heights
        QVERIFY(Choose(f, *f.Chart1, QStringLiteral("z(t)")));
        QVERIFY(drawn.wait(60000));

        // A START with k = 0,75 draws the family's fourth curve; the family goes.
        f.Edit1->setText(QStringLiteral("0,75"));
        w.Start();
        QVERIFY(f.Chart2->Legend().empty() && f.Chart2->Earlier().Empty());
        const Extent single = f.Series2->Store().Bounds();
        QCOMPARE(single.minX, familyLast.minX);
        QCOMPARE(single.maxX, familyLast.maxX);
        QCOMPARE(single.minY, familyLast.minY);
        QCOMPARE(single.maxY, familyLast.maxY);
        QVERIFY(w.errors.empty());
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::PlaneAidsTest)
#include "plane_aids_test.moc"
