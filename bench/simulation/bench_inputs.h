// The inputs every simulation benchmark shares: the window's default model
// and run, and a step count large enough that the set-up of a pass is noise.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>

#include "simulation/model.h"

namespace zevlon::bench {

inline constexpr std::int32_t kStepCount = 1 << 20;

inline ModelParams DefaultModel() { return {.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2}; }

inline RunSettings DefaultRun(IntegrationMethod method) {
    return {.InitialZ = 0, .InitialV = 0, .Duration = 10, .Tolerance = 0.1, .Method = method};
}

// An end state as bits, compared exactly: a repeated pass must repeat the
// arithmetic bit for bit.
inline std::array<std::uint64_t, 2> EndBits(const BallState& end) {
    return {std::bit_cast<std::uint64_t>(end.Z), std::bit_cast<std::uint64_t>(end.V)};
}

// Hides a value from the optimiser: it must assume the value changed. (The
// DoNotOptimize of the installed Google Benchmark can drop such a store.)
template <typename T>
inline void Opaque(T& value) {
    asm volatile("" : "+m"(value));
}

// Reports the mean CPU time of one step (or one call), printed as e.g. "87.1ns".
inline void ReportTimePerItem(benchmark::State& state, std::int64_t itemsPerIteration) {
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(itemsPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Times `run` and checks every result against `expected`, which the caller
// computed before timing began, so a skipped or miscompiled computation
// cannot report a time. `run` feeds its own inputs through Opaque.
template <typename Run, typename Result>
void TimeCheckedRuns(benchmark::State& state, Run run, const Result& expected, const char* mismatch) {
    for (auto _ : state) {
        Result result = run();
        Opaque(result);
        if (!(result == expected)) {
            state.SkipWithError(mismatch);
            break;
        }
    }
}

}  // namespace zevlon::bench
