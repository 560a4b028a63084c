// The phase plane's aids for one view of a plot 1920 x 1080 pixels wide:
// what every frame of a drag recomputes. Each result is checked: the field
// has its 300 arrows and the nullcline's ends lie on the curve.
#include <benchmark/benchmark.h>

#include <cmath>

#include "phase_plane/direction_field.h"
#include "phase_plane/nullclines.h"

namespace zevlon {
namespace {

constexpr ModelParams kDefaults{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};

bool OnTheCurve(const PlanePoint& p) {
    const double rate = 1.3 * 9.81 * std::exp(-p.Z / 2) - 0.1 * p.V - 9.81;
    return std::fabs(rate) <= 1e-9 * (1.3 * 9.81 * std::exp(-p.Z / 2) + std::fabs(0.1 * p.V) + 9.81);
}

void BM_NullclinesAndField(benchmark::State& state) {
    PlaneView view{.ZLo = -0.2, .ZHi = 1.3, .VLo = -1.7, .VHi = 1.7, .WidthPixels = 1920, .HeightPixels = 1080};
    std::size_t arrows = 0, linePoints = 0;
    bool onCurve = true;
    for (auto _ : state) {
        asm volatile("" : "+m"(view));
        const Nullclines lines = ComputeNullclines(kDefaults, view);
        const std::vector<FieldArrow> field = ComputeDirectionField(kDefaults, view);
        arrows = field.size();
        linePoints = lines.VelocityRate.empty() ? 0 : lines.VelocityRate.front().size();
        onCurve = linePoints > 0 && OnTheCurve(lines.VelocityRate.front().front()) &&
                  OnTheCurve(lines.VelocityRate.front().back());
        benchmark::DoNotOptimize(field.data());
    }
    if (arrows != 300 || !onCurve) state.SkipWithError("the field or the nullcline is not what it should be");
    state.counters["arrows"] = double(arrows);
    state.counters["nullcline_points"] = double(linePoints);
}
BENCHMARK(BM_NullclinesAndField)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zevlon

BENCHMARK_MAIN();
