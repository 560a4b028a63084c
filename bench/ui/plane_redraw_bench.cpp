// One frame of a drag over the phase portrait with every aid on, at
// 1920 x 1080 device pixels: the overlay computed for the new view, twenty
// earlier curves, the newest curve from a full store and its step dots.
// The picture is checked against the one without aids: a figure from a
// chart that drew nothing is no figure.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>

#include "chart/chart_widget.h"
#include "ui/charts/plane_overlay.h"

namespace zevlon {
namespace {

constexpr ModelParams kDefaults{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};

// A spiral into the equilibrium, `n` points, as a damped run draws.
PointStore Spiral(std::int64_t n, double amplitude, std::uint32_t rgb) {
    PointStore store(Thinning::Path);
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = 40.0 * double(i) / double(n), decay = amplitude * std::exp(-0.05 * t);
        ChartPoint p{0.5247 + decay * std::cos(2.2 * t), -2.2 * decay * std::sin(2.2 * t), rgb};
        asm volatile("" : "+m"(p));
        store.Add(p, ValueOrder::Insertion);
    }
    return store;
}

int DifferingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// Argument 0: the same chart without aids, for the ratio; 1: every aid.
void BM_RedrawPhasePortraitWithEveryAid(benchmark::State& state) {
    const bool aids = state.range(0) == 1;
    ChartWidget chart(Thinning::Path);
    chart.resize(1920, 1080);
    chart.Series().AdoptStore(Spiral(std::int64_t(PointStore::kPathCapacity) / 2, 1, 0x0000FF));
    const QImage withoutAids = chart.RenderToImage(1);
    if (!aids) {
        for (auto _ : state) benchmark::DoNotOptimize(chart.RenderToImage(1).constBits());
        return;
    }
    for (int run = 0; run < 20; ++run) chart.KeepEarlierCurve(Spiral(200'000, 0.2 + 0.04 * run, 0x0000FF));
    chart.SetStepDots(true);
    const PlaneAidsShown all{.Equilibrium = true, .Nullclines = true, .DirectionField = true};
    chart.SetOverlayProvider([&](const OverlayView& view) { return PlaneOverlay(kDefaults, all, view, ","); });

    QImage image;
    for (auto _ : state) {
        chart.RefreshOverlay();  // a new view each frame, as in a drag
        image = chart.RenderToImage(1);
        benchmark::DoNotOptimize(image.constBits());
    }
    const int changed = DifferingPixels(image, withoutAids);
    if (image.size() != QSize(1920, 1080) || changed < 10'000) state.SkipWithError("the aids were not drawn");
    state.counters["aid_pixels"] = changed;
    state.counters["earlier_bytes"] = double(chart.Earlier().AllocatedBytes());
}
BENCHMARK(BM_RedrawPhasePortraitWithEveryAid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon
