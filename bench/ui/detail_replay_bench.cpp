// What a zoomed chart's replay costs against one pass of the same N on one
// core (Euler, tolerance 1E-5: N = 10,485,760): the time chart zoomed near
// t = 5 (its replay ends once the times have left the view), the time chart
// zoomed at the end (the whole pass), and the phase portrait zoomed on the
// state at t = 5 (the whole pass, the curve coming back near it). Views are
// those of two 16 x 12 pixel zooms on the window's charts. Every result is
// checked: the pass's end bit for bit, the replay's points against the
// first replay's count and the view's points.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "simulation/pass.h"
#include "ui/charts/detail_replay.h"
#include "ui/run/chart_store_sink.h"

namespace zevlon {
namespace {

constexpr std::int32_t kSteps = 10'485'760;

ReplaySource Source() {
    ReplaySource source{.Params = {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2},
                        .Settings = {.InitialZ = 0,
                                     .InitialV = 0,
                                     .Duration = 10,
                                     .Tolerance = 1e-5,
                                     .Method = IntegrationMethod::Euler},
                        .StepCount = kSteps};
    asm volatile("" : "+m"(source));
    return source;
}

// The state after step k, found once outside the timing.
TrajectoryPoint StateAt(std::int32_t k) {
    struct Pick : TrajectorySink {
        std::int32_t want, seen = 0;
        TrajectoryPoint point{};
        void OnPoints(std::span<const TrajectoryPoint> points) override {
            for (const TrajectoryPoint& p : points)
                if (++seen == want) point = p;
        }
    } pick;
    pick.want = k;
    const ReplaySource source = Source();
    RunPass(source.Params, source.Settings, kSteps, {.Sink = &pick});
    return pick.point;
}

// Two zooms of 16 x 12 pixels on a plot of about 370 x 200 pixels.
constexpr double kZoomX = (16.0 / 370) * (16.0 / 370), kZoomY = (12.0 / 200) * (12.0 / 200);

ViewBox Around(double x, double y, double width, double height) {
    return {x - 0.5 * width * kZoomX, x + 0.5 * width * kZoomX, y - 0.5 * height * kZoomY, y + 0.5 * height * kZoomY};
}

void BM_Pass(benchmark::State& state) {
    const ReplaySource source = Source();
    const std::uint64_t expected = std::bit_cast<std::uint64_t>(RunPass(source.Params, source.Settings, kSteps).End.Z);
    for (auto _ : state) {
        ReplaySource input = Source();
        std::uint64_t bits = std::bit_cast<std::uint64_t>(RunPass(input.Params, input.Settings, kSteps).End.Z);
        asm volatile("" : "+m"(bits));
        if (bits != expected) {
            state.SkipWithError("the pass ended elsewhere");
            break;
        }
    }
}
BENCHMARK(BM_Pass)->Unit(benchmark::kMillisecond);

enum class Zoom { TimeNearFive, TimeAtEnd, PhaseNearFive };

void BM_Replay(benchmark::State& state, Zoom zoom) {
    const TrajectoryPoint p = StateAt(zoom == Zoom::TimeAtEnd ? kSteps - kSteps / 100 : kSteps / 2);
    const bool time = zoom != Zoom::PhaseNearFive;
    // The time chart spans 10 by about 1; the phase portrait about 1.05 by 2.2.
    const ViewBox view = time ? Around(p.T, p.Z, 10, 1.05) : Around(p.Z, p.V, 1.05, 2.2);
    const ChartCoordinates coordinates = time ? ChartCoordinates::TimePosition : ChartCoordinates::PositionVelocity;
    const std::uint32_t rgb = time ? kTimePointRgb : kPhasePointRgb;
    const std::int64_t expected = RecordDetail(Source(), coordinates, view, rgb).Count();
    for (auto _ : state) {
        const PointStore points = RecordDetail(Source(), coordinates, view, rgb);
        std::int64_t count = points.Count();
        asm volatile("" : "+m"(count));
        if (count != expected || count < 100) {
            state.SkipWithError("the replay kept other points");
            break;
        }
        state.counters["points"] = static_cast<double>(count);
    }
}
BENCHMARK_CAPTURE(BM_Replay, TimeNearFive, Zoom::TimeNearFive)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, TimeAtEnd, Zoom::TimeAtEnd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, PhaseNearFive, Zoom::PhaseNearFive)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon

BENCHMARK_MAIN();
