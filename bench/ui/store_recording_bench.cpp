// What the window's accepted pass pays for its points: the pass alone, the
// pass handing its points through the pipeline to a sink that only keeps the
// last one, and the same into the chart stores, as START records them. The
// CPU time is the pass's own thread's; the stores are filled on another.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "simulation/pass.h"
#include "simulation/pipelined_sink.h"
#include "ui/run/chart_store_sink.h"

namespace zevlon {
namespace {

constexpr std::int32_t kSteps = 1 << 22;

struct LastPointSink : TrajectorySink {
    TrajectoryPoint last{};
    void OnPoints(std::span<const TrajectoryPoint> points) override { last = points.back(); }
};

const ModelParams kModel{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};
const RunSettings kRun{
    .InitialZ = 0, .InitialV = 0, .Duration = 10, .Tolerance = 0.1, .Method = IntegrationMethod::Euler};

enum class Recording { None, Pipelined, PipelinedIntoStores };

std::uint64_t EndZBits(Recording recording) {
    ModelParams params = kModel;
    RunSettings settings = kRun;
    asm volatile("" : "+m"(params), "+m"(settings));
    PassResult result;
    if (recording == Recording::None) {
        result = RunPass(params, settings, kSteps);
    } else if (recording == Recording::Pipelined) {
        LastPointSink last;
        PipelinedSink pipeline(last);
        result = RunPass(params, settings, kSteps, {.Sink = &pipeline});
        pipeline.Finish();
        if (last.last.Z != result.End.Z) return 0;
    } else {
        // With the count, as the window makes it: its trace too.
        ChartStoreSink stores(ValueOrder::Ascending, ValueOrder::Insertion, {}, kSteps);
        PipelinedSink pipeline(stores);
        result = RunPass(params, settings, kSteps, {.Sink = &pipeline});
        pipeline.Finish();
        if (stores.TimePoints.Count() != kSteps) return 0;
    }
    return std::bit_cast<std::uint64_t>(result.End.Z);
}

void BM_AcceptedPass(benchmark::State& state, Recording recording) {
    const std::uint64_t expected = EndZBits(Recording::None);
    for (auto _ : state) {
        std::uint64_t bits = EndZBits(recording);
        asm volatile("" : "+m"(bits));
        if (bits != expected) {
            state.SkipWithError("the recording pass ended elsewhere, or lost points");
            break;
        }
    }
    state.counters["per_step"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_AcceptedPass, Alone, Recording::None)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AcceptedPass, Pipelined, Recording::Pipelined)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AcceptedPass, IntoStores, Recording::PipelinedIntoStores)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon

BENCHMARK_MAIN();
