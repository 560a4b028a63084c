// The floor of a step: one extended-precision exponential, the C library's
// expl against our own correctly rounded one. A run evaluates exp(-z/h) for
// q = -z/h roughly in [-5, 1] with the default model.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench_inputs.h"
#include "numeric/extended_exp.h"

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

struct LibraryExp {
    long double operator()(long double q) const { return expl(q); }
};
struct OwnExp {
    long double operator()(long double q) const { return ExtendedExp(q); }
};

template <typename Exp>
long double SumOfExponentials(const Arguments& arguments) {
    long double sum = 0;
    for (long double q : arguments) {
        Opaque(q);
        sum += Exp{}(q);
    }
    return sum;
}

// Independent calls: the processor may overlap one call with the next, which
// makes this the smallest cost a call can have.
template <typename Exp>
void BM_Independent(benchmark::State& state) {
    const Arguments arguments = SpreadArguments();
    const auto run = [&] { return SumOfExponentials<Exp>(arguments); };
    TimeCheckedRuns(state, run, run(), "the exponential gave a different sum");
    ReportTimePerItem(state, kCallCount);
}
BENCHMARK(BM_Independent<LibraryExp>)->Name("BM_ExplIndependent");
BENCHMARK(BM_Independent<OwnExp>)->Name("BM_ExtendedExpIndependent");

// Each argument depends on the previous result, as in a Runge-Kutta step,
// where every stage needs the last acceleration. The map back into [-5, 1]
// adds one multiply and one add per call.
template <typename Exp>
long double ChainOfExponentials(long double q) {
    constexpr long double kScale = (kHighest - kLowest) / 2.7182818284590452354L;
    Opaque(q);
    for (int i = 0; i < kCallCount; ++i) {
        q = kLowest + Exp{}(q)*kScale;
    }
    return q;
}

template <typename Exp>
void BM_Chained(benchmark::State& state) {
    const auto run = [] { return ChainOfExponentials<Exp>(-1); };
    TimeCheckedRuns(state, run, run(), "the exponential gave a different chain");
    ReportTimePerItem(state, kCallCount);
}
BENCHMARK(BM_Chained<LibraryExp>)->Name("BM_ExplChained");
BENCHMARK(BM_Chained<OwnExp>)->Name("BM_ExtendedExpChained");

// Both exponentials must give these sums within a few units of the last
// place: the library's differs from the correctly rounded value by one unit
// now and then.
[[maybe_unused]] const bool kSameSums = [] {
    const Arguments arguments = SpreadArguments();
    const long double library = SumOfExponentials<LibraryExp>(arguments);
    const long double own = SumOfExponentials<OwnExp>(arguments);
    if (!(fabsl(library - own) <= fabsl(own) * 1e-17L)) {
        std::fprintf(stderr, "expl and ExtendedExp disagree: %Lg vs %Lg\n", library, own);
        std::abort();
    }
    return true;
}();

}  // namespace
}  // namespace zevlon::bench
