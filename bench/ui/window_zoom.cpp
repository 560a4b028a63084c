// Drives the real window through a deep zoom, for /usr/bin/time -v:
//   QT_QPA_PLATFORM=offscreen window_zoom TOLERANCE [--zoom | --zoom-cancelled]
// START with the window's defaults and the tolerance; with --zoom, two left
// drags of 16 x 12 pixels on each chart around the state at t = 5, then the
// charts are repainted one after another until both replays have arrived:
// prints the time from the zooms to the last arrival and the paint times
// during the replays. With --zoom-cancelled the charts are painted 100 times
// each before the zooms, then the replays are cancelled at once and the same
// zoomed charts are painted 100 times each, without a replay beside them.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "chart/chart_widget.h"
#include "chart/line_series.h"
#include "driven_window.h"
#include "simulation/pass.h"
#include "ui/form/main_window.h"

namespace {

QPoint PixelOf(const zevlon::ChartWidget& chart, double x, double y) {
    const QRect wall = chart.PlotRect();
    const zevlon::AxisRange xr = chart.Range(zevlon::ChartWidget::Axis::Bottom);
    const zevlon::AxisRange yr = chart.Range(zevlon::ChartWidget::Axis::Left);
    return QPoint(
        static_cast<int>(std::lround(wall.left() + (x - xr.lo) / (xr.hi - xr.lo) * (wall.right() - wall.left()))),
        static_cast<int>(std::lround(wall.bottom() - (y - yr.lo) / (yr.hi - yr.lo) * (wall.bottom() - wall.top()))));
}

void ZoomTwiceAround(zevlon::ChartWidget& chart, double x, double y) {
    for (int i = 0; i < 2; ++i) {
        const QPoint at = PixelOf(chart, x, y);
        QTest::mousePress(&chart, Qt::LeftButton, Qt::NoModifier, at - QPoint(8, 6));
        QTest::mouseMove(&chart, at + QPoint(8, 6));
        QTest::mouseRelease(&chart, Qt::LeftButton, Qt::NoModifier, at + QPoint(8, 6));
    }
}

// Both charts repainted in turn, `rounds` times or while `going` holds;
// the paint times sorted.
std::vector<double> PaintTimes(zevlon::MainWindow& form, int rounds, const std::function<bool()>& going) {
    std::vector<double> times;
    for (int round = 0; going ? going() : round < rounds; ++round) {
        for (zevlon::ChartWidget* chart : {form.Chart1, form.Chart2}) {
            QElapsedTimer paint;
            paint.start();
            chart->repaint();
            times.push_back(paint.nsecsElapsed() / 1e6);
        }
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    return times;
}

void PrintTimes(const char* what, const std::vector<double>& times) {
    std::printf("%s: %zu paints, median %.2f ms, max %.2f ms\n", what, times.size(), times[times.size() / 2],
                times.back());
}

}  // namespace

int main(int argc, char** argv) {
    const bool zoom = argc == 3 && std::strcmp(argv[2], "--zoom") == 0;
    const bool cancelled = argc == 3 && std::strcmp(argv[2], "--zoom-cancelled") == 0;
    if (argc < 2 || argc > 3 || (argc == 3 && !zoom && !cancelled)) {
        std::fprintf(stderr, "usage: window_zoom TOLERANCE [--zoom | --zoom-cancelled]\n");
        return 2;
    }
    QApplication app(argc, argv);
    zevlon::MainWindow* form = zevlon::bench::ShowDrivenWindow(argv[1]);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    while (form->RunInProgress()) QTest::qWait(20);
    const std::int64_t steps = form->Series1->Count();
    if (argc == 2) {
        form->close();
        return 0;
    }
    if (cancelled) PrintTimes("whole curves, before the zooms", PaintTimes(*form, 100, {}));
    const zevlon::PassResult half =
        zevlon::RunPass(form->Params(), form->Settings(), static_cast<std::int32_t>(steps / 2));
    QElapsedTimer timer;
    timer.start();
    ZoomTwiceAround(*form->Chart1, 5.0, half.End.Z);
    ZoomTwiceAround(*form->Chart2, half.End.Z, half.End.V);
    if (!QTest::qWaitFor([&] { return form->Chart1->DetailPending() && form->Chart2->DetailPending(); }, 5000)) {
        std::fprintf(stderr, "the zooms asked for no replay\n");
        return 1;
    }
    if (cancelled) {
        form->Chart1->CancelDetail();
        form->Chart2->CancelDetail();
        PrintTimes("zoomed, replays cancelled", PaintTimes(*form, 100, {}));
        form->close();
        return 0;
    }
    const std::vector<double> during =
        PaintTimes(*form, 0, [&] { return form->Chart1->DetailPending() || form->Chart2->DetailPending(); });
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!form->Chart1->ShowsDetail() || !form->Chart2->ShowsDetail()) {
        std::fprintf(stderr, "the replays did not arrive\n");
        return 1;
    }
    std::printf("replays arrived after %.3f s\n", seconds);
    PrintTimes("zoomed, during the replays", during);
    form->close();
    return 0;
}
