// Exploring a run by hand, in the real window (offscreen): the marker
// following the pointer (a move over the phase portrait, the costlier
// lookup, and both charts repainted), playback's frames (the marker, the
// ball and both charts repainted, a frame's CPU time and its share of one
// core at 60 frames a second), and a family of 20 default runs into the
// charts' stores. Argument of the first two: the run (kRuns).
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <vector>

#include "chart/chart_widget.h"
#include "driven_window.h"
#include "simulation/curve_family.h"
#include "simulation/playback.h"
#include "ui/charts/moment_marker.h"
#include "ui/charts/playback_window.h"
#include "ui/form/method_selector.h"
#include "ui/run/chart_store_sink.h"

namespace zevlon {
namespace {

constexpr ModelParams kDefaults{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};

// 0: the default Euler run; 1: RK4 at 1E-8; 2: Euler at 1E-4, whose
// accepted pass fills the trace to its bound of 2^18 points.
struct BenchRun {
    const char* tolerance;
    int method;
};
constexpr BenchRun kRuns[] = {{"0.1", 0}, {"1E-8", 1}, {"1E-4", 0}};

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The window after a START at the benchmark's argument; null when the run failed.
MainWindow* WindowWithRun(benchmark::State& state) {
    const BenchRun& run = kRuns[state.range(0)];
    MainWindow* form = bench::ShowDrivenWindow(run.tolerance);
    form->RadioGroup1->SetItemIndex(run.method);
    form->resize(1366, 768);
    form->Button2Click();
    if (!QTest::qWaitFor([form] { return !form->RunInProgress(); }, 600'000) || !form->Marker().HasRun()) {
        state.SkipWithError("the START did not finish");
        return nullptr;
    }
    return form;
}

// Counts the charts' paints, so that a figure from frames that painted
// nothing is no figure.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(MainWindow& form) {
        form.Chart1->installEventFilter(this);
        form.Chart2->installEventFilter(this);
    }
    std::int64_t paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The repaints the changes asked for, now, as the event loop would do them.
void Repaint() { QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

void BM_MarkerFollowsThePointer(benchmark::State& state) {
    MainWindow* form = WindowWithRun(state);
    if (!form) return;
    const QRect wall = form->Chart2->PlotRect();
    PaintCounter counter(*form);
    int step = 0;
    for (auto _ : state) {
        // Across the plot and back, never twice on one pixel in a row.
        const QPointF at(wall.left() + 1 + step % (wall.width() - 2), wall.top() + wall.height() / 2 + step % 7);
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, form->Chart2->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form->Chart2, &move);
        Repaint();
    }
    state.counters["paints_per_move"] = double(counter.paints) / double(step);
    if (!form->Marker().Index()) state.SkipWithError("no moment was marked");
    state.counters["trace_points"] = double(form->Marker().Trace().Points().size());
    form->close();
}
BENCHMARK(BM_MarkerFollowsThePointer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

struct SteppedClock : PlaybackClock {
    double now = 0;
    double Seconds() const override { return now; }
};

// A frame of playback at 60 a second: the clock a frame on, then what the
// window's timer does and the repaint it causes.
void BM_PlaybackFrame(benchmark::State& state) {
    MainWindow* form = WindowWithRun(state);
    if (!form) return;
    SteppedClock clock;
    PlaybackWindow& player = form->Player();
    player.SetClock(clock);
    player.Play();
    PaintCounter counter(*form);
    const double cpuBefore = CpuSeconds();
    std::int64_t frames = 0;
    for (auto _ : state) {
        clock.now += 1.0 / 60;
        if (!player.State().Playing()) {
            player.Seek(0);
            player.Play();
        }
        player.Tick();
        Repaint();
        ++frames;
    }
    state.counters["paints_per_frame"] = double(counter.paints) / double(frames);
    const double cpuPerFrame = (CpuSeconds() - cpuBefore) / double(frames);
    state.counters["core_share_at_60fps"] = cpuPerFrame * 60;
    form->close();
}
BENCHMARK(BM_PlaybackFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// «Семейство» of the default inputs, k over 20 values, each curve into the
// charts' stores as the window records it.
void BM_FamilyOf20DefaultRuns(benchmark::State& state) {
    const RunSettings settings{0, 0, 10, 0.1, IntegrationMethod::Euler};
    const std::vector<double> values = FamilyValues(0, 1, kMaxFamilySize);
    std::int64_t points = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<ChartStoreSink>> sinks;
        RunFamily(kDefaults, settings, FamilyParameter::Drag, values,
                  [&](std::size_t, std::int32_t stepCount) -> TrajectorySink& {
                      sinks.push_back(std::make_unique<ChartStoreSink>(ValueOrder::Ascending, ValueOrder::Insertion,
                                                                       TimeCurve{}, stepCount));
                      return *sinks.back();
                  });
        points = 0;
        for (const auto& sink : sinks) points += sink->PhasePoints.Count();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_FamilyOf20DefaultRuns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon
