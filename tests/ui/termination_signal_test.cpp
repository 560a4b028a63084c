// A termination signal closes the window as its close box does: during a run
// with its progress dialog open, and while a modal message box waits; a signal
// the program was started ignoring stays ignored.
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "ui/app/app_title.h"
#include "ui/app/termination_signals.h"
#include "ui/run/run_progress_dialog.h"
#include "window_fixture.h"

namespace zevlon::test {

class TerminationSignalTest : public QObject {
    Q_OBJECT

private slots:
    // Started as under nohup, whatever the test runner left.
    void initTestCase() {
        InstallApplicationTitle();
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGHUP, SIG_IGN);
        CloseWindowsOnTerminationSignals();
    }

    void signalDuringARunClosesTheWindow_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void signalDuringARunClosesTheWindow() {
        QFETCH(int, signal);
        ShownWindow w;
        w.form->Edit6->setText(QStringLiteral("1E-300"));  // no pass meets it
        w.Click(w.form->Button2);
        QTRY_VERIFY_WITH_TIMEOUT(w.form->Progress().Dialog(), 5000);
        std::raise(signal);
        QTRY_VERIFY_WITH_TIMEOUT(w.form.isNull(), 5000);
        QVERIFY(w.errors.empty());
    }

    void ignoredSignalStaysIgnored() {
        ShownWindow w;
        std::raise(SIGHUP);
        QTest::qWait(200);
        QVERIFY(!w.form.isNull());
        QVERIFY(w.form->isVisible());
    }

    void signalEndsAModalBoxAndTheWindow() {
        ShownWindow w;
        QTimer::singleShot(100, [] { std::raise(SIGTERM); });
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Zevlon"), QStringLiteral("."), QMessageBox::Ok);
        box.exec();
        QTRY_VERIFY_WITH_TIMEOUT(w.form.isNull(), 5000);
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::TerminationSignalTest)
#include "termination_signal_test.moc"
