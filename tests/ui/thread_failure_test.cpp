// START when threads cannot be had (the library preloaded by the tests
// refuses them while ZEVLON_REFUSE_THREADS is set): the run goes on with the
// threads it gets, down to none, to the same result, and the next START works.
#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

#include "chart/line_series.h"
#include "ui/app/app_title.h"
#include "window_fixture.h"

namespace zevlon::test {
namespace {

// Long enough passes for the refinement to want threads of its own.
const QString kPooledTolerance = QStringLiteral("1E-4");
constexpr std::int64_t kAcceptedCount = 1310720;
const QString kAcceptedStep = QStringLiteral("7,62939453125E-6");

// Refuses every thread after the first `allowed` while it lives, and says
// whether any was refused.
class RefusedThreads {
public:
    explicit RefusedThreads(int allowed) : log_(QDir::tempPath() + QStringLiteral("/zevlon_refused_threads")) {
        QFile::remove(log_);
        qputenv("ZEVLON_REFUSED_THREADS_LOG", log_.toLocal8Bit());
        qputenv("ZEVLON_REFUSE_THREADS", QByteArray::number(allowed));
    }
    ~RefusedThreads() { qunsetenv("ZEVLON_REFUSE_THREADS"); }
    bool AnyRefused() const { return QFile::exists(log_); }

private:
    QString log_;
};

void ExpectAccepted(ShownWindow& w) {
    QVERIFY(w.errors.empty());
    QCOMPARE(w.form->Series1->Count(), kAcceptedCount);
    QCOMPARE(w.form->Edit9->text(), kAcceptedStep);
    QVERIFY(w.form->Button2->isEnabled());
}

}  // namespace

class ThreadFailureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallApplicationTitle(); }

    void startRunsWithTheThreadsItGets_data() {
        QTest::addColumn<int>("allowed");
        QTest::newRow("none: the window waits for the run") << 0;
        QTest::newRow("the run's own thread, no more") << 1;
    }

    void startRunsWithTheThreadsItGets() {
        QFETCH(int, allowed);
        ShownWindow w;
        w.form->Edit6->setText(kPooledTolerance);
        {
            RefusedThreads refused(allowed);
            w.Start();
            if (QThread::idealThreadCount() > 1) QVERIFY(refused.AnyRefused());
        }
        ExpectAccepted(w);

        // The next START, with threads again, is a START like any other.
        w.Click(w.form->Button3);
        QCOMPARE(w.form->Series1->Count(), 0);
        w.Start();
        ExpectAccepted(w);
    }
};

}  // namespace zevlon::test

QTEST_MAIN(zevlon::test::ThreadFailureTest)
#include "thread_failure_test.moc"
