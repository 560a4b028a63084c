// The reference solution and its events for the window's defaults, and a Runge-Kutta
// refinement to 1E-10 with and without the reference computed beside it.
#include <benchmark/benchmark.h>

#include <optional>

#include "numeric/number_text.h"
#include "simulation/concurrent_refinement.h"
#include "study/reference_events.h"
#include "study/reference_solution.h"
#include "study/reference_task.h"

namespace zevlon::study {
namespace {

ModelParams DefaultModel() { return {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2}; }

RunSettings DefaultRun(IntegrationMethod method, double tolerance) {
    return {.InitialZ = 0, .InitialV = 0, .Duration = 10, .Tolerance = tolerance, .Method = method};
}

template <typename T>
void Opaque(T& value) {
    asm volatile("" : "+m"(value));
}

void BM_ReferenceDefaults(benchmark::State& state) {
    for (auto _ : state) {
        ModelParams params = DefaultModel();
        RunSettings settings = DefaultRun(IntegrationMethod::Euler, 0.1);
        Opaque(params);
        Opaque(settings);
        const ReferenceEnd end = ComputeReference(params, settings);
        if (ShortestText(end.Z) != "0.866007804021754") {
            state.SkipWithError("the reference for the defaults is not 0.866007804021754");
            return;
        }
    }
}
BENCHMARK(BM_ReferenceDefaults)->Unit(benchmark::kMillisecond);

// The defaults' reference events, the turning points and the crossings of
// z = 1, found on the same series: at most 10 ms.
void BM_ReferenceEventsDefaults(benchmark::State& state) {
    const EventRequest request{.Levels = {1}};
    for (auto _ : state) {
        ModelParams params = DefaultModel();
        RunSettings settings = DefaultRun(IntegrationMethod::Euler, 0.1);
        Opaque(params);
        Opaque(settings);
        const std::vector<RunEvent> events = ComputeReferenceEvents(params, settings, request);
        if (events.size() != 9 || ShortestText(events[1].T) != "1.4182091798055132") {
            state.SkipWithError("the defaults' first apex is not at 1.4182091798055132");
            return;
        }
    }
}
BENCHMARK(BM_ReferenceEventsDefaults)->Unit(benchmark::kMillisecond);

// The longest a reference takes: a run it gives up on at its work bound.
void BM_ReferenceWorkBound(benchmark::State& state) {
    for (auto _ : state) {
        ModelParams params = DefaultModel();
        RunSettings settings = DefaultRun(IntegrationMethod::Euler, 0.1);
        settings.Duration = 1e12;
        Opaque(params);
        Opaque(settings);
        try {
            ComputeReference(params, settings);
            state.SkipWithError("the reference for T = 1E12 did not stop at its work bound");
            return;
        } catch (const ReferenceUnavailable& unavailable) {
            if (unavailable.Failure() != ReferenceFailure::WorkBound) {
                state.SkipWithError("the reference for T = 1E12 failed for another reason");
                return;
            }
        }
    }
}
BENCHMARK(BM_ReferenceWorkBound)->Unit(benchmark::kMillisecond);

// A START's refinement alone, and with the reference computed beside it on
// a thread of its own, as the window does: the START does not wait for the
// reference, so only the refinement is timed and the reference is collected
// with the timer paused. The accepted count pins the refinement's arithmetic.
void BM_Start(benchmark::State& state, IntegrationMethod method, double tolerance, std::int32_t accepted,
              bool withReference) {
    for (auto _ : state) {
        ModelParams params = DefaultModel();
        RunSettings settings = DefaultRun(method, tolerance);
        Opaque(params);
        Opaque(settings);
        std::optional<ReferenceTask> reference;
        if (withReference) reference.emplace(params, settings);
        const ConcurrentRefinementResult result = RefineConcurrently(params, settings);
        state.PauseTiming();
        if (result.Accepted.StepCount != accepted) {
            state.SkipWithError("the refinement does not accept the known step count");
            return;
        }
        if (reference && ShortestText(reference->Get().Z) != "0.866007804021754") {
            state.SkipWithError("the reference for the defaults is not 0.866007804021754");
            return;
        }
        reference.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_Start, rk4_tolerance_1e_10, IntegrationMethod::RungeKutta4, 1e-10, 2560, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Start, rk4_tolerance_1e_10_with_reference, IntegrationMethod::RungeKutta4, 1e-10, 2560, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Start, euler_tolerance_1e_5, IntegrationMethod::Euler, 1e-5, 10485760, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Start, euler_tolerance_1e_5_with_reference, IntegrationMethod::Euler, 1e-5, 10485760, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zevlon::study

BENCHMARK_MAIN();
