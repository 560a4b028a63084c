// How honest the progress dialog's forecast is: drives one START of the real
// window and reads the forecast every 100 ms, as the dialog does; when the run
// has ended it prints each reading against the time that was really left.
//   QT_QPA_PLATFORM=offscreen forecast_bench TOLERANCE [euler|rk4 [DURATION]]
// Lines "t forecast real ratio" (seconds since START; ratio = forecast /
// real, "-" while the forecast knows nothing), then a summary: the run's
// length and, from a quarter of it on, the readings with a forecast, the
// ratios furthest below and above 1 (all of them, and those at least 0.5 s
// before the end) and the largest difference in seconds.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "driven_window.h"
#include "ui/form/main_window.h"
#include "ui/form/method_selector.h"
#include "ui/run/run_progress_dialog.h"

namespace {

struct Reading {
    double Seconds;
    double Left;  // -1 while unknown
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: forecast_bench TOLERANCE [euler|rk4 [DURATION]]\n");
        return 2;
    }
    QApplication app(argc, argv);
    zevlon::MainWindow* form = zevlon::bench::ShowDrivenWindow(argv[1]);
    if (argc >= 3 && std::strcmp(argv[2], "rk4") == 0) form->RadioGroup1->SetItemIndex(1);
    if (argc == 4) form->Edit7->setText(zevlon::bench::FieldText(*form, argv[3]));

    std::vector<Reading> readings;
    QElapsedTimer sinceStart;
    QTimer every;
    every.setInterval(zevlon::RunProgressDialog::kRefreshMs);
    QObject::connect(&every, &QTimer::timeout, [&] {
        if (!form->RunInProgress()) return;
        readings.push_back({sinceStart.elapsed() / 1000.0, form->Progress().LastEstimate().SecondsLeft});
    });
    sinceStart.start();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    every.start();
    while (form->RunInProgress()) QTest::qWait(5);
    const double end = sinceStart.elapsed() / 1000.0;

    // From a quarter of the run on, and of those the readings at least half a
    // second before the end (where the last tens of milliseconds, the points
    // handed to the charts, are no part of the forecast).
    struct Range {
        double Lowest = 0, Highest = 0, Miss = 0;
        int Known = 0, Counted = 0;
        void Add(const Reading& r, double real) {
            ++Counted;
            if (r.Left < 0) return;
            const double ratio = r.Left / real;
            Lowest = Known == 0 ? ratio : std::min(Lowest, ratio);
            Highest = Known == 0 ? ratio : std::max(Highest, ratio);
            Miss = std::max(Miss, std::abs(r.Left - real));
            ++Known;
        }
    } fromAQuarter, beforeTheEnd;
    for (const Reading& r : readings) {
        const double real = end - r.Seconds;
        if (r.Left < 0) {
            std::printf("%.2f - %.2f -\n", r.Seconds, real);
        } else {
            std::printf("%.2f %.2f %.2f %.2f\n", r.Seconds, r.Left, real, r.Left / real);
        }
        if (r.Seconds < end / 4) continue;
        fromAQuarter.Add(r, real);
        if (real >= 0.5) beforeTheEnd.Add(r, real);
    }
    std::printf(
        "run %.2f s; from 25 %%: %d of %d readings with a forecast, forecast/real %.2f to %.2f (%.2f to %.2f up to "
        "0.5 s before the end), largest miss %.2f s\n",
        end, fromAQuarter.Known, fromAQuarter.Counted, fromAQuarter.Lowest, fromAQuarter.Highest, beforeTheEnd.Lowest,
        beforeTheEnd.Highest, fromAQuarter.Miss);
    form->close();
    return 0;
}
