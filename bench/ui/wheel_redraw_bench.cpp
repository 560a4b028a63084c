// From a wheel notch over «СОПРОТИВЛЕНИЕ» to both charts redrawn, in the
// real window offscreen: the field's next text, the refinement on the
// background run, the curves adopted and both charts painted. Run on one
// core (taskset), as the figure is asked for. The window's default
// refinements of both methods, RK4 at 1E-8 and Euler at 0,003 and 0,0015
// (about 6 × 10^4 and 10^5 steps a refinement); a burst of 20 notches
// before the event loop turns counts the runs it starts (one: no queue).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWheelEvent>

#include "chart/chart_widget.h"
#include "chart/line_series.h"
#include "driven_window.h"
#include "ui/explore/exploration.h"
#include "ui/form/method_selector.h"

namespace zevlon {
namespace {

struct WheelCase {
    int MethodIndex;  // of the selector: 0 Euler, 1 RK4
    const char* Tolerance;
    int Notches;  // sent before the event loop turns
};
constexpr WheelCase kCases[] = {{0, "0.1", 1},   {1, "0.1", 1},  {1, "1e-8", 1},
                                {0, "0.003", 1}, {0, "0.1", 20}, {0, "0.0015", 1}};

void Notch(QWidget& field, int direction) {
    const QPointF at(field.width() / 2.0, field.height() / 2.0);
    QWheelEvent event(at, field.mapToGlobal(at), QPoint(), QPoint(0, 120 * direction), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&field, &event);
}

void WaitForExploredRun(MainWindow& form) {
    while (form.Explorer().Busy() || form.RunInProgress())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void BM_WheelNotchToRedrawnCharts(benchmark::State& state) {
    const WheelCase c = kCases[state.range(0)];
    MainWindow* form = bench::ShowDrivenWindow(c.Tolerance);
    form->RadioGroup1->SetItemIndex(c.MethodIndex);
    std::int64_t steps = 0, runs = 0;
    QObject::connect(&form->Background(), &BackgroundRun::PassFinished,
                     [&](const PassReport& report) { steps += report.StepCount; });
    QObject::connect(&form->Background(), &BackgroundRun::Ended, [&] { ++runs; });
    int direction = 1;
    for (auto _ : state) {
        // Up then down, so the value stays between 0,1 and the notches' top.
        for (int notch = 0; notch < c.Notches; ++notch) Notch(*form->Edit1, direction);
        direction = -direction;
        WaitForExploredRun(*form);
        form->Chart1->repaint();
        form->Chart2->repaint();
    }
    if (form->Series1->Count() == 0) state.SkipWithError("no curve was drawn");
    state.counters["steps_a_refinement"] = double(steps) / double(runs);
    state.counters["runs_a_burst"] = double(runs) / double(state.iterations());
    form->close();
}
// The run is on a thread of its own: the CPU time is the process's, which
// on one core is the wall time when nothing else takes the core.
BENCHMARK(BM_WheelNotchToRedrawnCharts)
    ->DenseRange(0, 5)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon
