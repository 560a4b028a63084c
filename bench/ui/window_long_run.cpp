// Drives one START of the real window to its end, for /usr/bin/time -v:
//   QT_QPA_PLATFORM=offscreen window_long_run TOLERANCE
//       [CANCEL_AFTER_SECONDS | --pass-table | --convergence | --no-pass-table]
// The fields get the window's defaults written with the locale's separator.
// With a number the run is cancelled after that many seconds and the time
// from the cancel to the end of the run is printed. --pass-table shows the
// pass table during the run, --convergence the convergence window too;
// --no-pass-table cuts both off from the passes, so the modes compare what
// filling them live costs.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include <cstring>

#include "chart/line_series.h"
#include "driven_window.h"
#include "ui/files/result_commands.h"
#include "ui/form/main_window.h"
#include "ui/study/study_commands.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr,
                     "usage: window_long_run TOLERANCE [CANCEL_AFTER_SECONDS | --pass-table | --convergence | "
                     "--no-pass-table]\n");
        return 2;
    }
    QApplication app(argc, argv);
    zevlon::MainWindow* form = zevlon::bench::ShowDrivenWindow(argv[1]);

    const bool tableMode = argc == 3 && std::strncmp(argv[2], "--", 2) == 0;
    const bool convergence = tableMode && std::strcmp(argv[2], "--convergence") == 0;
    if (tableMode && (std::strcmp(argv[2], "--pass-table") == 0 || convergence)) form->Results().ShowPassTable();
    if (convergence) form->Results().Study().ShowConvergence();
    if (tableMode && std::strcmp(argv[2], "--no-pass-table") == 0)
        QObject::disconnect(&form->Background(), &zevlon::BackgroundRun::PassFinished, nullptr, nullptr);

    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    if (argc == 3 && !tableMode) {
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
