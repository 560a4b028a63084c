// One long pass of each method through the public entry point, per step.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "bench_inputs.h"
#include "simulation/pass.h"

namespace zevlon::bench {
namespace {

// The worked examples of the default run pin the arithmetic before it is timed,
// so a fast but wrong build cannot report a figure.
const char* WorkedExampleFault(IntegrationMethod method) {
    const ModelParams params = DefaultModel();
    const RunSettings settings = DefaultRun(method);
    if (method == IntegrationMethod::Euler) {
        if (RunPass(params, settings, 1280).End.Z != 0.94060627331208935) {
            return "the 1280-step Euler pass does not end at 0.94060627331208935";
        }
    } else if (std::fabs(RunPass(params, settings, 20).End.Z - 0.8004063) > 5e-8) {
        return "the 20-step Runge-Kutta pass does not end near 0.8004063";
    }
    return nullptr;
}

void BM_Pass(benchmark::State& state, IntegrationMethod method) {
    if (const char* fault = WorkedExampleFault(method)) {
        state.SkipWithError(fault);
        return;
    }
    const ModelParams params = DefaultModel();
    const RunSettings settings = DefaultRun(method);
    const auto run = [&] {
        ModelParams p = params;
        RunSettings s = settings;
        std::int32_t n = kStepCount;
        Opaque(p);
        Opaque(s);
        Opaque(n);
        return EndBits(RunPass(p, s, n).End);
    };
    TimeCheckedRuns(state, run, run(), "a repeated pass ended elsewhere");
    ReportTimePerItem(state, kStepCount);
}
BENCHMARK_CAPTURE(BM_Pass, Euler, IntegrationMethod::Euler)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pass, RungeKutta4, IntegrationMethod::RungeKutta4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon::bench
