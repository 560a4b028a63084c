// Drives one START of the real window to its end, for /usr/bin/time -v:
//   QT_QPA_PLATFORM=offscreen window_long_run TOLERANCE [CANCEL_AFTER_SECONDS]
// The fields get the window's defaults written with the locale's separator.
// With a second argument the run is cancelled after that many seconds and the
// time from the cancel to the end of the run is printed.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "chart/line_series.h"
#include "ui/app_title.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: window_long_run TOLERANCE [CANCEL_AFTER_SECONDS]\n");
        return 2;
    }
    QApplication app(argc, argv);
    zevlon::InstallApplicationTitle();
    auto* form = new zevlon::TForm2;
    form->show();
    const QChar separator = QLatin1Char(form->DecimalSeparator());
    const auto text = [&](const char* plain) { return QString::fromLatin1(plain).replace(QLatin1Char('.'), separator); };
    form->Edit1->setText(text("0.1"));
    form->Edit2->setText(text("1.3"));
    form->Edit6->setText(text(argv[1]));

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    if (argc == 3) {
        QTest::qWait(static_cast<int>(std::atof(argv[2]) * 1000));
        QElapsedTimer cancel;
        cancel.start();
        form->CancelRun();
        while (form->RunInProgress()) QTest::qWait(1);
        std::printf("cancel took %.1f ms\n", cancel.nsecsElapsed() / 1e6);
        form->close();
        return 0;
    }
    while (form->RunInProgress()) QTest::qWait(20);
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("steps %lld step %s seconds %.3f stored %zu+%zu points\n",
                static_cast<long long>(form->Series1->Count()), qPrintable(form->Edit9->text()), seconds,
                form->Series1->Store().StoredCount(), form->Series2->Store().StoredCount());
    form->close();
    return 0;
}
