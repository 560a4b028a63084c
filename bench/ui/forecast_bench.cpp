// How honest the progress dialog's forecast is: drives one START of the real
// window and reads the forecast every 100 ms, as the dialog does; when the run
// has ended it prints each reading against the time that was really left.
//   QT_QPA_PLATFORM=offscreen forecast_bench TOLERANCE [euler|rk4 [DURATION]]
// Lines "t forecast real ratio" (seconds since START; ratio = forecast /
// real, "-" while the forecast knows nothing), then a summary: the run's
// length and, from a quarter of it on, the readings with a forecast and the
// ratios furthest below and above 1, and the largest difference in seconds.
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

#include "ui/app_title.h"
#include "ui/main_window.h"
#include "ui/method_selector.h"
#include "ui/run_progress_dialog.h"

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
    zevlon::InstallApplicationTitle();
    auto* form = new zevlon::MainWindow;
    form->show();
    const QChar separator = QString::fromStdString(form->DecimalSeparator()).front();
    const auto text = [&](const char* plain) {
        return QString::fromLatin1(plain).replace(QLatin1Char('.'), separator);
    };
    form->Edit1->setText(text("0.1"));
    form->Edit2->setText(text("1.3"));
    form->Edit6->setText(text(argv[1]));
    if (argc >= 3 && std::strcmp(argv[2], "rk4") == 0) form->RadioGroup1->SetItemIndex(1);
    if (argc == 4) form->Edit7->setText(text(argv[3]));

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

    double lowest = 0, highest = 0, miss = 0;
    int counted = 0, known = 0;
    for (const Reading& r : readings) {
        const double real = end - r.Seconds;
        if (r.Left < 0) {
            std::printf("%.2f - %.2f -\n", r.Seconds, real);
        } else {
            std::printf("%.2f %.2f %.2f %.2f\n", r.Seconds, r.Left, real, r.Left / real);
        }
        if (r.Seconds < end / 4) continue;
        ++counted;
        if (r.Left < 0) continue;
        const double ratio = r.Left / real;
        miss = std::max(miss, std::abs(r.Left - real));
        lowest = known == 0 ? ratio : std::min(lowest, ratio);
        highest = known == 0 ? ratio : std::max(highest, ratio);
        ++known;
    }
    std::printf(
        "run %.2f s; from 25 %%: %d of %d readings with a forecast, forecast/real from %.2f to %.2f, largest miss "
        "%.2f s\n",
        end, known, counted, lowest, highest, miss);
    form->close();
    return 0;
}
