// A pass that hands its points to a sink against the same pass without one:
// what recording costs the pass's own thread, whoever fills the stores. This
// bounds the window's START, whose accepted pass records as it runs.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>

#include "bench_inputs.h"
#include "simulation/pass.h"
#include "simulation/pipelined_sink.h"

namespace zevlon::bench {
namespace {

// Keeps the last point of each batch, so the points must be made.
struct LastPointSink : TrajectorySink {
    TrajectoryPoint last;
    void OnPoints(std::span<const TrajectoryPoint> points) override { last = points.back(); }
};

template <bool pipelined>
void TimeRecordingPass(benchmark::State& state, IntegrationMethod method) {
    const ModelParams params = DefaultModel();
    const RunSettings settings = DefaultRun(method);
    struct Inputs {
        ModelParams params;
        RunSettings settings;
        std::int32_t stepCount;
    };
    const auto run = [&] {
        Inputs in{params, settings, kStepCount};
        Opaque(in);
        LastPointSink sink;
        PassResult result;
        if constexpr (pipelined) {
            PipelinedSink pipeline(sink);
            result = RunPass(in.params, in.settings, in.stepCount, {.Sink = &pipeline});
            pipeline.Finish();
        } else {
            result = RunPass(in.params, in.settings, in.stepCount, {.Sink = &sink});
        }
        // The last point recorded is the pass's end.
        return std::array<std::uint64_t, 3>{std::bit_cast<std::uint64_t>(result.End.Z),
                                            std::bit_cast<std::uint64_t>(sink.last.Z),
                                            std::bit_cast<std::uint64_t>(sink.last.V == result.End.V ? 1.0 : 0.0)};
    };
    const auto expected = run();
    if (expected[0] != expected[1] || expected[2] != std::bit_cast<std::uint64_t>(1.0)) {
        state.SkipWithError("the last point recorded is not the pass's end");
        return;
    }
    if (expected[0] != std::bit_cast<std::uint64_t>(RunPass(params, settings, kStepCount).End.Z)) {
        state.SkipWithError("recording changed the pass's end");
        return;
    }
    TimeCheckedRuns(state, run, expected, "a repeated pass ended elsewhere");
    ReportTimePerItem(state, kStepCount);
}
void BM_RecordingPass(benchmark::State& state, IntegrationMethod method) { TimeRecordingPass<false>(state, method); }
// The points handed to another thread, as the window's accepted pass does:
// the pass's thread also pays for the batches crossing to the other core.
void BM_PipelinedPass(benchmark::State& state, IntegrationMethod method) { TimeRecordingPass<true>(state, method); }
BENCHMARK_CAPTURE(BM_RecordingPass, Euler, IntegrationMethod::Euler)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecordingPass, RungeKutta4, IntegrationMethod::RungeKutta4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PipelinedPass, Euler, IntegrationMethod::Euler)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon::bench
