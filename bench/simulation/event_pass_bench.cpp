// A pass that finds its events (the turning points and the crossings of
// z = 1), against BM_Pass of the same run (the same pass without them):
// their ratio is the figure, and finding events must cost at most 5 %.
#include <benchmark/benchmark.h>

#include <utility>

#include "bench_inputs.h"
#include "simulation/pass.h"

namespace zevlon::bench {
namespace {

const EventRequest kTurnsAndOneLevel{.Levels = {1}};

void BM_PassWithEvents(benchmark::State& state, IntegrationMethod method) {
    const ModelParams params = DefaultModel();
    const RunSettings settings = DefaultRun(method);
    const auto run = [&] {
        std::pair<ModelParams, RunSettings> inputs{params, settings};
        Opaque(inputs);
        return EndBits(RunPass(inputs.first, inputs.second, kStepCount, {.Events = &kTurnsAndOneLevel}).End);
    };
    // Events only watch: the pass ends where it ends without them.
    const auto expected = run();
    if (expected != EndBits(RunPass(params, settings, kStepCount).End)) {
        state.SkipWithError("finding events changed the pass's end");
        return;
    }
    TimeCheckedRuns(state, run, expected, "a repeated pass ended elsewhere");
    ReportTimePerItem(state, kStepCount);
}

BENCHMARK_CAPTURE(BM_PassWithEvents, Euler, IntegrationMethod::Euler)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PassWithEvents, RungeKutta4, IntegrationMethod::RungeKutta4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon::bench
