// The window under pressure: START pressed again and again while a run goes
// on, NEW and resizing during a run, and a change of the regional settings
// between two STARTs. Nothing is lost and nothing crashes.
#include <QTest>

#include "chart/line_series.h"
#include "ui/app/app_title.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

// Goes into Edit6 as the tolerance. It is so small that the run keeps refining until the test
// cancels it.
const QString kEndless = QStringLiteral("1E-300");

}  // namespace

class PressureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallApplicationTitle(); }

    // The first START finishes and leaves a known result. The second never gets to finish, so
    // after the cancel the window must still show the first one's curves and step.
    void startPressedRepeatedlyWhileRunning() {
        ShownWindow w;
        w.Start();
        w.form->Edit6->setText(kEndless);
        w.Click(w.form->Button2);
        for (int i = 0; i < 5; ++i) {
            w.Click(w.form->Button2);
            // Calls the handler directly, so the repeated START reaches it even if the button
            // itself would not take the click.
            w.form->Button2Click();
            QTest::qWait(10);
        }
        QVERIFY(w.form->RunInProgress());
        w.form->CancelRun();
        w.WaitForRun();
        QVERIFY(!w.form->RunInProgress());
        QVERIFY(w.errors.empty());
        // Passes start at 10 steps and double: 10 * 2^7 = 1280, and the step over T = 10 is 10 /
        // 1280 = 0,0078125.
        QCOMPARE(w.form->Series1->Count(), 1280);
        QCOMPARE(w.form->Edit9->text(), QStringLiteral("0,0078125"));
    }

    void newAndResizeDuringARun() {
        ShownWindow w;
        w.Start();
        w.form->Edit6->setText(QStringLiteral("1E-4"));
        w.Click(w.form->Button2);
        QVERIFY(w.form->RunInProgress());
        // NEW empties the series but does not stop the run, whose own curves still arrive when it
        // ends.
        w.Click(w.form->Button3);  // NEW clears what is shown now
        QCOMPARE(w.form->Series1->Count(), 0);
        QCOMPARE(w.form->Series2->Count(), 0);
        w.form->resize(500, 300);
        QTest::qWait(20);
        w.form->resize(1200, 900);
        (void)w.form->grab();
        w.WaitForRun();
        QVERIFY(w.errors.empty());
        // 10 * 2^17 steps, so the step is 10 / 1310720 = 7,62939453125E-6. Every point must be
        // there despite NEW and the resizing.
        QCOMPARE(w.form->Series1->Count(), 1310720);
        QCOMPARE(w.form->Series2->Count(), 1310720);
        QCOMPARE(w.form->Edit9->text(), QStringLiteral("7,62939453125E-6"));
    }

    void regionalSettingsChangeBetweenStarts() {
        ShownWindow w;
        w.form->SetRegionalSettingsSource([] { return RegionalSeparators{",", QChar(0x00A0)}; });
        w.Start();
        QCOMPARE(w.form->Edit9->text(), QStringLiteral("0,0078125"));

        w.form->SetRegionalSettingsSource([] { return RegionalSeparators{".", QLatin1Char(',')}; });
        // sendEvent delivers at once and does not take ownership, so the separator can be checked
        // on the next line and the same event sent again later.
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(w.form, &change);
        QCOMPARE(w.form->DecimalSeparator(), ".");
        w.Start();
        // The fields keep their comma text, which no longer reads as a number. The errors add up
        // over the test, so a count still at 1 further down means that the later STARTs raised
        // none.
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.errors[0].Text, QStringLiteral("'0,1' is not a valid floating point value."));
        QCOMPARE(w.form->Series1->Count(), 1280);  // the curves of the first START stay

        for (QLineEdit* edit : {w.form->Edit1, w.form->Edit2, w.form->Edit6})
            edit->setText(edit->text().replace(',', '.'));
        w.Start();
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.form->Edit9->text(), QStringLiteral("0.0078125"));
        QVERIFY(AnyLabelHas(*w.form->Chart1, ChartWidget::Axis::Left, QLatin1Char('.')));

        // A separator outside ASCII reads and writes as the locale has it.
        const QChar arabic(0x066B);
        // U+066B takes more than one byte in UTF-8, so this fails wherever the decimal separator
        // is handled as a single char.
        w.form->SetRegionalSettingsSource([] { return RegionalSeparators{"\u066B", QChar(0x066C)}; });
        QCoreApplication::sendEvent(w.form, &change);
        for (QLineEdit* edit : {w.form->Edit1, w.form->Edit2, w.form->Edit6})
            edit->setText(edit->text().replace(QLatin1Char('.'), arabic));
        w.Start();
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.form->Edit9->text(), QStringLiteral("0") + arabic + QStringLiteral("0078125"));
        QVERIFY(AnyLabelHas(*w.form->Chart1, ChartWidget::Axis::Left, arabic));
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::PressureTest)
#include "pressure_test.moc"
