// Whatever numbers are typed, START ends with a plot drawn from finite points
// only and the step shown, or with the exact message and the previous curves
// intact. Labels stay readable at extreme and at zero-width ranges.
#include <QFontMetrics>
#include <QTest>
#include <cmath>

#include "chart/chart_widget.h"
#include "chart/line_series.h"
#include "ui/app/app_title.h"
#include "ui/form/form_fields.h"
#include "ui/form/method_selector.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

// The final period matters: extremeFieldSets takes an outcome that ends in one for a message,
// otherwise for a step.
const QString kOverflow = QStringLiteral("Floating point overflow.");

// An empty series passes too, so extremeFieldSets checks the count of Series1 before relying on
// this.
bool AllFinite(const LineSeries& series) {
    for (const ChartPoint& p : series.Store().StoredPoints()) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
}

// Labels exist, read as numbers (no "nan", "inf"), differ from each other
// and fit inside the chart.
void CheckLabelsReadable(const ChartWidget& chart) {
    for (ChartWidget::Axis axis : {ChartWidget::Axis::Bottom, ChartWidget::Axis::Left}) {
        const std::vector<AxisTick> ticks = chart.AxisTicks(axis);
        QVERIFY(!ticks.empty());
        // Begun afresh for each axis: both axes may carry the same label, one axis may not carry
        // it twice.
        QSet<QString> seen;
        for (const AxisTick& tick : ticks) {
            QVERIFY2(!tick.label.isEmpty(), "an empty label");
            QVERIFY2(!tick.label.contains(QStringLiteral("nan"), Qt::CaseInsensitive) &&
                         !tick.label.contains(QStringLiteral("inf"), Qt::CaseInsensitive),
                     qPrintable(tick.label));
            QVERIFY2(!seen.contains(tick.label), qPrintable(QStringLiteral("repeated label ") + tick.label));
            seen.insert(tick.label);
            QVERIFY2(QFontMetrics(chart.font()).horizontalAdvance(tick.label) < chart.width() / 3,
                     qPrintable(tick.label));
            QVERIFY(std::isfinite(tick.value));
        }
        // The strict comparison covers zero-width data: a curve whose values are all equal must
        // still get an axis of some width.
        const AxisRange range = chart.Range(axis);
        QVERIFY(std::isfinite(range.lo) && std::isfinite(range.hi) && range.lo < range.hi);
    }
}

}  // namespace

class ExtremeInputsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallApplicationTitle(); }

    void extremeFieldSets_data() {
        // As the row names show, the order is drag, density, position, velocity, tolerance,
        // duration, scale height.
        QTest::addColumn<QStringList>("fields");  // the inputs in reading order
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("outcome");  // the step shown, or the message
        const auto row = [](const char* name, QStringList fields, int method, QString outcome) {
            QTest::newRow(name) << fields << method << outcome;
        };
        // The largest finite double, written with the decimal comma these fields read; "-" before
        // it gives the most negative one.
        const QString max = QStringLiteral("1,7976931348623157E308");
        row("huge velocity overflows", {"0,1", "1,3", "0", "1E300", "0,1", "1E10", "2"}, 0, kOverflow);
        row("negative drag overflows later", {"-1000", "1,3", "0", "0", "0,1", "100", "2"}, 0, kOverflow);
        // The duration is the smallest positive double, so dividing it into steps rounds to 0; the
        // run must still end and draw.
        row("step underflows to zero", {"0,1", "1,3", "0", "0", "0,1", "4,9E-324", "2"}, 0, "0");
        // 1E-310 / 20 is 5E-312. Doubles this small are about 4.9E-324 apart, so the stray 221 in
        // the last digits is rounding that the field really shows.
        row("denormal step", {"0,1", "1,3", "0", "0", "0,1", "1E-310", "2"}, 0, "5,00000000000221E-312");
        row("largest position", {"0,1", "1,3", max, "0", "0,1", "10", "2"}, 0, "0,5");
        row("largest negative velocity", {"0,1", "1,3", "0", "-" + max, "0,1", "10", "2"}, 0, kOverflow);
        row("largest duration", {"0,1", "1,3", "0", "0", "0,1", max, "2"}, 0, kOverflow);
        row("largest negative duration", {"0,1", "1,3", "0", "0", "0,1", "-" + max, "2"}, 1, kOverflow);
        // 10 / 0,001953125 is 5120 steps, finer than the 1280 of the defaults.
        row("no drag, no medium", {"0", "0", "0", "0", "0,1", "10", "2"}, 0, "0,001953125");
        // With h = -2 the exponent −z/h is z/2, and a density of 1,3 pushes upwards from z = 0, so
        // the push grows with height until it overflows.
        row("negative scale height", {"0,1", "1,3", "0", "0", "0,1", "10", "-2"}, 0, kOverflow);
        // −z/h is 1 / 1E-300 = 1E300, far beyond what the exponential can hold.
        row("tiny scale height", {"0,1", "1,3", "-1", "0", "0,1", "10", "1E-300"}, 0, kOverflow);
        row("huge density", {"0,1", "1E308", "0", "0", "0,1", "10", "2"}, 0, kOverflow);
        // Such a tolerance accepts the coarsest division: 10 / 20 = 0,5.
        row("huge tolerance", {"0,1", "1,3", "0", "0", "1E308", "10", "2"}, 0, "0,5");
        row("tiny duration, huge state", {"0,1", "1,3", "1E300", "1E300", "0,1", "1E-300", "2"}, 0, "5E-302");
        // The tolerance has to be above 0, and this is the least value that is.
        row("zero duration", {"0,1", "1,3", "0", "0", "4,9E-324", "0", "2"}, 1, "0");
        row("tiny range", {"0,1", "1,3", "1E-300", "0", "0,1", "1E-300", "1E300"}, 1, "5E-302");
        // −z/h is −1/0 here, a division by zero; in the next row it is 0/0, which is reported as
        // an invalid operation instead.
        row("zero scale height above", {"0,1", "1,3", "1", "0", "0,1", "10", "0"}, 0,
            QStringLiteral("Floating point division by zero."));
        row("zero scale height at zero", {"0,1", "1,3", "0", "0", "0,1", "10", "0"}, 1,
            QStringLiteral("Invalid floating point operation."));
    }

    void extremeFieldSets() {
        QFETCH(QStringList, fields);
        QFETCH(int, method);
        QFETCH(QString, outcome);
        ShownWindow w;
        MainWindow& f = *w.form;
        w.Start();  // the defaults: the curves a failure must keep
        QCOMPARE(f.Series1->Count(), 1280);
        const std::vector<ChartPoint> before = f.Series1->Store().StoredPoints();

        // Each row must hold kInputFieldCount strings, in the order of InputFields(), or fields[i]
        // runs past the list.
        for (std::size_t i = 0; i < kInputFieldCount; ++i) FieldIn(f, *InputFields()[i]).setText(fields[i]);
        f.RadioGroup1->SetItemIndex(method);
        w.Start();

        // Steps use a comma and never end in a period, so "0,5" is a success and "Floating point
        // overflow." a failure.
        const bool failed = outcome.endsWith(QLatin1Char('.'));
        if (failed) {
            QCOMPARE(w.errors.size(), std::size_t{1});
            QCOMPARE(w.errors[0].Text, outcome);
            // Still the step of the default run: 10 / 1280 = 0,0078125.
            QCOMPARE(f.Edit9->text(), QStringLiteral("0,0078125"));
            QCOMPARE(f.Series1->Count(), 1280);
            const std::vector<ChartPoint> after = f.Series1->Store().StoredPoints();
            QCOMPARE(after.size(), before.size());
            QCOMPARE(after.back().y, before.back().y);
        } else {
            // The condition inside the message keeps errors[0] from being read when the list is
            // empty, should the macro build its text on success.
            QVERIFY2(w.errors.empty(), w.errors.empty() ? "" : qPrintable(w.errors[0].Text));
            QCOMPARE(f.Edit9->text(), outcome);
            // 20 steps is the coarsest run expected here, as in the rows where a duration of 10
            // shows 0,5.
            QVERIFY(f.Series1->Count() >= 20);
            QVERIFY(AllFinite(*f.Series1));
            QVERIFY(AllFinite(*f.Series2));
        }
        // Checked after both outcomes, since the axes must stay readable with the kept curves as
        // well as with new ones.
        CheckLabelsReadable(*f.Chart1);
        CheckLabelsReadable(*f.Chart2);
        // grab() renders the widget at once, so the paint code runs here on the extreme ranges.
        const QImage picture = f.Chart1->grab().toImage();  // painting must cope as well
        QVERIFY(!picture.isNull());
        (void)f.Chart2->grab();
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::ExtremeInputsTest)
#include "extreme_inputs_test.moc"
