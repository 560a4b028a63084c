// START off the GUI thread: the progress dialog, cancelling, a second START
// while one runs, closing during a run, and the recorded points against the
// replayed ones.
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "chart/chart_widget.h"
#include "chart/line_series.h"
#include "simulation/run.h"
#include "ui/app/app_title.h"
#include "ui/form/method_selector.h"
#include "ui/run/chart_store_sink.h"
#include "ui/run/run_progress_dialog.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

// A tolerance no pass meets: the run goes on until it is cancelled.
const QString kEndless = QStringLiteral("1E-300");

bool SameStore(const PointStore& a, const PointStore& b) {
    const std::vector<ChartPoint> pa = a.StoredPoints();
    const std::vector<ChartPoint> pb = b.StoredPoints();
    if (a.Count() != b.Count() || pa.size() != pb.size()) return false;
    for (std::size_t i = 0; i < pa.size(); ++i) {
        if (pa[i].x != pb[i].x || pa[i].y != pb[i].y || pa[i].rgb != pb[i].rgb) return false;
    }
    return true;
}

QPushButton* CancelButton(QProgressDialog& dialog) { return dialog.findChild<QPushButton*>(); }

}  // namespace

class LongRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallApplicationTitle(); }

    // The charts get exactly what a replay of the accepted pass would have
    // added point by point, also when the stores thin.
    void recordedPointsMatchTheReplay() {
        ShownWindow w;
        w.form->Edit6->setText(QStringLiteral("1E-4"));
        w.Start();
        QVERIFY(w.errors.empty());
        const std::int64_t count = w.form->Series1->Count();
        QCOMPARE(count, 1310720);

        ChartStoreSink replayed(w.form->Series1->XOrder(), w.form->Series2->XOrder());
        const double step = ReplayRun(w.form->Params(), w.form->Settings(), static_cast<std::int32_t>(count), replayed);
        QVERIFY(SameStore(w.form->Series1->Store(), replayed.TimePoints));
        QVERIFY(SameStore(w.form->Series2->Store(), replayed.PhasePoints));
        QVERIFY(w.form->Series1->Store().StoredCount() < static_cast<std::size_t>(count));
        QCOMPARE(w.form->Edit9->text(), QStringLiteral("7,62939453125E-6"));
        QCOMPARE(step, 10.0 / 1310720);
    }

    void progressDialogAppearsAndCancelKeepsThePreviousResult() {
        ShownWindow w;
        w.Start();
        const std::vector<ChartPoint> before = w.form->Series1->Store().StoredPoints();
        QCOMPARE(before.size(), std::size_t{1280});

        w.form->Edit6->setText(kEndless);
        w.Click(w.form->Button2);
        QVERIFY(w.form->RunInProgress());
        QVERIFY(!w.form->Button2->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(w.form->Progress().Dialog() && w.form->Progress().Dialog()->isVisible(), 5000);
        QProgressDialog& dialog = *w.form->Progress().Dialog();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Расчёт…"));
        QVERIFY(dialog.labelText().contains(QStringLiteral("Проход")));
        // The display follows the run: the pass or its progress moves on.
        const QString firstLabel = dialog.labelText();
        const int firstValue = dialog.value();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.labelText() != firstLabel || dialog.value() != firstValue, 10000);

        // A second START while one runs starts nothing.
        w.form->Button2Click();
        QVERIFY(w.errors.empty());

        QPushButton* cancel = CancelButton(dialog);
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Отмена"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.form->RunInProgress(), 5000);
        QVERIFY(w.errors.empty());  // a cancelled run shows no box
        QVERIFY(w.form->Button2->isEnabled());
        QVERIFY(!w.form->Progress().Dialog());
        QCOMPARE(w.form->Series1->Count(), 1280);
        QCOMPARE(w.form->Series2->Count(), 1280);
        QCOMPARE(w.form->Edit9->text(), QStringLiteral("0,0078125"));

        // The window works on as before.
        w.form->Edit6->setText(QStringLiteral("0,1"));
        w.form->RadioGroup1->SetItemIndex(1);
        w.Start();
        QCOMPARE(w.form->Edit9->text(), QStringLiteral("0,5"));
    }

    void failureAfterARunReachesTheBox() {
        ShownWindow w;
        w.form->Edit8->setText(QStringLiteral("0"));
        w.Start();
        QCOMPARE(w.errors.size(), std::size_t{1});
        QCOMPARE(w.errors[0].Text, QStringLiteral("Invalid floating point operation."));
        QVERIFY(w.form->Button2->isEnabled());
    }

    void closingDuringARunEndsCleanly_data() {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("close box") << false;
        QTest::newRow("EXIT") << true;
    }

    void closingDuringARunEndsCleanly() {
        QFETCH(bool, byExit);
        ShownWindow w;
        w.form->Edit6->setText(kEndless);
        w.Click(w.form->Button2);
        QTRY_VERIFY_WITH_TIMEOUT(w.form->Progress().Dialog(), 5000);
        if (byExit) {
            w.Click(w.form->Button1);
        } else {
            w.form->close();
        }
        QTRY_VERIFY_WITH_TIMEOUT(w.form.isNull(), 5000);
        QVERIFY(w.errors.empty());
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::LongRunTest)
#include "long_run_test.moc"
