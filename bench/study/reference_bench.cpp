// The reference solution for the window's defaults, and a Runge-Kutta
// refinement to 1E-10 with and without the reference computed beside it.
#include <benchmark/benchmark.h>

#include "numeric/number_text.h"
#include "simulation/concurrent_refinement.h"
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

// The accepted count of the refinement pins its arithmetic.
void BM_RefineRk4(benchmark::State& state, bool withReference) {
    for (auto _ : state) {
        ModelParams params = DefaultModel();
        RunSettings settings = DefaultRun(IntegrationMethod::RungeKutta4, 1e-10);
        Opaque(params);
        Opaque(settings);
        std::optional<ReferenceTask> reference;
        if (withReference) reference.emplace(params, settings);
        const ConcurrentRefinementResult result = RefineConcurrently(params, settings);
        if (reference && ShortestText(reference->Get().Z) != "0.866007804021754") {
            state.SkipWithError("the reference for the defaults is not 0.866007804021754");
            return;
        }
        if (result.Accepted.StepCount != 2560) {
            state.SkipWithError("the refinement to 1E-10 does not accept 2560 steps");
            return;
        }
    }
}
BENCHMARK_CAPTURE(BM_RefineRk4, without_reference, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefineRk4, with_reference, true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zevlon::study

BENCHMARK_MAIN();
