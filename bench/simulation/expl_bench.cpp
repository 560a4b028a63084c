// The floor of a step: one extended-precision exponential. A run evaluates
// exp(-z/h) for q = -z/h roughly in [-5, 1] with the default model.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "bench_inputs.h"

namespace zevlon::bench {
namespace {

constexpr int kCallCount = 1024;
constexpr long double kLowest = -5;
constexpr long double kHighest = 1;

using Arguments = std::array<long double, kCallCount>;

Arguments SpreadArguments() {
    Arguments q{};
    for (int i = 0; i < kCallCount; ++i) {
        q[i] = kLowest + (kHighest - kLowest) * i / (kCallCount - 1);
    }
    return q;
}

long double SumOfExponentials(const Arguments& arguments) {
    long double sum = 0;
    for (long double q : arguments) {
        Opaque(q);
        sum += expl(q);
    }
    return sum;
}

// Independent calls: the processor may overlap one call with the next, which
// makes this the smallest cost a call can have.
void BM_ExplIndependent(benchmark::State& state) {
    const Arguments arguments = SpreadArguments();
    const auto run = [&] { return SumOfExponentials(arguments); };
    TimeCheckedRuns(state, run, run(), "expl gave a different sum");
    ReportTimePerItem(state, kCallCount);
}
BENCHMARK(BM_ExplIndependent);

// Each argument depends on the previous result, as in a Runge-Kutta step,
// where every stage needs the last acceleration. The map back into [-5, 1]
// adds one multiply and one add per call.
long double ChainOfExponentials(long double q) {
    constexpr long double kScale = (kHighest - kLowest) / 2.7182818284590452354L;
    Opaque(q);
    for (int i = 0; i < kCallCount; ++i) {
        q = kLowest + expl(q) * kScale;
    }
    return q;
}

void BM_ExplChained(benchmark::State& state) {
    const auto run = [] { return ChainOfExponentials(-1); };
    TimeCheckedRuns(state, run, run(), "expl gave a different chain");
    ReportTimePerItem(state, kCallCount);
}
BENCHMARK(BM_ExplChained);

}  // namespace
}  // namespace zevlon::bench
