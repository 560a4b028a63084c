// Drives the real window through a deep zoom, for /usr/bin/time -v:
//   QT_QPA_PLATFORM=offscreen window_zoom TOLERANCE [--zoom]
// START with the window's defaults and the tolerance; with --zoom, two left
// drags of 16 x 12 pixels on each chart around the state at t = 5, then the
// charts are repainted one after another until both replays have arrived.
// Prints the time from the zooms to the last arrival and the paint times
// during the replays, beside those of the whole curves before the zooms.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "chart/chart_widget.h"
#include "chart/line_series.h"
#include "driven_window.h"
#include "simulation/pass.h"
#include "ui/main_window.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--zoom") != 0)) {
        std::fprintf(stderr, "usage: window_zoom TOLERANCE [--zoom]\n");
        return 2;
    }
    QApplication app(argc, argv);
    zevlon::MainWindow* form = zevlon::bench::ShowDrivenWindow(argv[1]);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    while (form->RunInProgress()) QTest::qWait(20);
    const std::int64_t steps = form->Series1->Count();
    std::printf("steps %lld\n", static_cast<long long>(steps));
    if (argc == 2) {
        form->close();
        return 0;
    }

    std::vector<double> idle;
    for (int i = 0; i < 50; ++i) {
        for (zevlon::ChartWidget* chart : {form->Chart1, form->Chart2}) {
            QElapsedTimer paint;
            paint.start();
            chart->repaint();
            idle.push_back(paint.nsecsElapsed() / 1e6);
        }
    }
    std::sort(idle.begin(), idle.end());
    std::printf("paints of the whole curves, no replay: median %.2f ms, max %.2f ms\n", idle[idle.size() / 2],
                idle.back());

    const zevlon::PassResult half =
        zevlon::RunPass(form->Params(), form->Settings(), static_cast<std::int32_t>(steps / 2));
    QElapsedTimer timer;
    timer.start();
    ZoomTwiceAround(*form->Chart1, 5.0, half.End.Z);
    ZoomTwiceAround(*form->Chart2, half.End.Z, half.End.V);
    if (!QTest::qWaitFor([&] { return form->Chart1->DetailPending() && form->Chart2->DetailPending(); }, 5000)) {
        std::fprintf(stderr, "the zooms asked for no replay (%d %d)\n", form->Chart1->DetailPending(),
                     form->Chart2->DetailPending());
        return 1;
    }
    std::vector<double> paints;
    while (form->Chart1->DetailPending() || form->Chart2->DetailPending()) {
        for (zevlon::ChartWidget* chart : {form->Chart1, form->Chart2}) {
            QElapsedTimer paint;
            paint.start();
            chart->repaint();
            paints.push_back(paint.nsecsElapsed() / 1e6);
        }
        QCoreApplication::processEvents();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!form->Chart1->ShowsDetail() || !form->Chart2->ShowsDetail() || paints.empty()) {
        std::fprintf(stderr, "the replays did not arrive\n");
        return 1;
    }
    std::sort(paints.begin(), paints.end());
    std::printf("replays arrived after %.3f s; %zu paints during them: median %.2f ms, max %.2f ms\n", seconds,
                paints.size(), paints[paints.size() / 2], paints.back());
    form->close();
    return 0;
}
