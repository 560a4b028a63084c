// A step inside RunPass against the same step code in a bare loop, and the
// x87 latencies that bound a step from below: a step cannot finish sooner
// than its longest chain of dependent operations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>

#include "bench_inputs.h"
#include "simulation/integrators.h"
#include "simulation/pass.h"

namespace zevlon::bench {
namespace {

// The steps alone: the state in locals, no progress, no sink, no checks, the
// whole step inlined into the loop.
template <IntegrationMethod Method>
[[gnu::flatten]] BallState BareLoop(const ModelParams& params, BallState state, double step, std::int32_t count) {
    const ModelRates rates(params);
    for (std::int32_t i = 0; i < count; ++i) {
        if constexpr (Method == IntegrationMethod::Euler) {
            EulerStep(rates, state, step);
        } else {
            RungeKutta4Step(rates, state, step);
        }
    }
    return state;
}

// Must end exactly where RunPass ends, or it is not the same step code.
template <IntegrationMethod Method>
void BM_BareLoop(benchmark::State& state) {
    const ModelParams params = DefaultModel();
    const RunSettings settings = DefaultRun(Method);
    const PassResult pass = RunPass(params, settings, kStepCount);
    const auto run = [&] {
        ModelParams p = params;
        BallState start{.Z = settings.InitialZ, .V = settings.InitialV, .Accel = 0};
        double step = pass.Step;
        Opaque(p);
        Opaque(start);
        Opaque(step);
        start.Accel = Acceleration(p, start.V, start.Z);
        return EndBits(BareLoop<Method>(p, start, step, kStepCount));
    };
    if (run() != EndBits(pass.End)) {
        state.SkipWithError("the bare loop ends elsewhere than RunPass");
        return;
    }
    TimeCheckedRuns(state, run, EndBits(pass.End), "a repeated bare loop ended elsewhere");
    ReportTimePerItem(state, kStepCount);
}
BENCHMARK(BM_BareLoop<IntegrationMethod::Euler>)->Name("BM_BareLoop/Euler")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoop<IntegrationMethod::RungeKutta4>)->Name("BM_BareLoop/RungeKutta4")->Unit(benchmark::kMillisecond);

// Two passes from different starts stepped in turn in one loop: their chains
// are independent, so the core overlaps them as far as its execution units
// allow, and the time per step is the step's throughput bound. A step that
// takes no longer alone than this is bound by the work, not by its chain.
template <IntegrationMethod Method>
[[gnu::flatten]] std::array<BallState, 2> TwoBareLoops(const ModelParams& params, std::array<BallState, 2> states,
                                                       double step, std::int32_t count) {
    const ModelRates rates(params);
    BallState first = states[0];
    BallState second = states[1];
    for (std::int32_t i = 0; i < count; ++i) {
        if constexpr (Method == IntegrationMethod::Euler) {
            EulerStep(rates, first, step);
            EulerStep(rates, second, step);
        } else {
            RungeKutta4Step(rates, first, step);
            RungeKutta4Step(rates, second, step);
        }
    }
    return {first, second};
}

// Both must end exactly where their RunPass ends.
template <IntegrationMethod Method>
void BM_TwoInterleaved(benchmark::State& state) {
    const ModelParams params = DefaultModel();
    RunSettings settings = DefaultRun(Method);
    const PassResult firstPass = RunPass(params, settings, kStepCount);
    settings.InitialZ = 1;
    settings.InitialV = -2;
    const PassResult secondPass = RunPass(params, settings, kStepCount);
    const std::array<std::array<std::uint64_t, 2>, 2> expected{EndBits(firstPass.End), EndBits(secondPass.End)};
    const auto run = [&] {
        ModelParams p = params;
        std::array<BallState, 2> starts{BallState{.Z = 0, .V = 0, .Accel = 0},
                                        BallState{.Z = settings.InitialZ, .V = settings.InitialV, .Accel = 0}};
        double step = firstPass.Step;
        Opaque(p);
        Opaque(starts);
        Opaque(step);
        for (BallState& start : starts) start.Accel = Acceleration(p, start.V, start.Z);
        const std::array<BallState, 2> ends = TwoBareLoops<Method>(p, starts, step, kStepCount);
        return std::array<std::array<std::uint64_t, 2>, 2>{EndBits(ends[0]), EndBits(ends[1])};
    };
    if (run() != expected) {
        state.SkipWithError("the interleaved loops end elsewhere than RunPass");
        return;
    }
    TimeCheckedRuns(state, run, expected, "a repeated interleaved loop ended elsewhere");
    ReportTimePerItem(state, 2 * std::int64_t{kStepCount});
}
BENCHMARK(BM_TwoInterleaved<IntegrationMethod::Euler>)->Name("BM_TwoInterleaved/Euler")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoInterleaved<IntegrationMethod::RungeKutta4>)
    ->Name("BM_TwoInterleaved/RungeKutta4")
    ->Unit(benchmark::kMillisecond);

// Latencies: chains of 100 dependent instructions, repeated, so that the
// time per instruction is its latency.
constexpr int kChainRepeats = 1000;
constexpr int kChainLength = 100;

void FaddChain() {
    long double x = 1;
    const long double zero = 0;
    for (int i = 0; i < kChainRepeats; ++i) asm(".rept 100\n\tfadd %%st(1), %%st\n\t.endr" : "+t"(x) : "u"(zero));
    Opaque(x);
}

void FmulChain() {
    long double x = 1;
    const long double one = 1;
    for (int i = 0; i < kChainRepeats; ++i) asm(".rept 100\n\tfmul %%st(1), %%st\n\t.endr" : "+t"(x) : "u"(one));
    Opaque(x);
}

void FdivChain() {
    long double x = 1;
    const long double divisor = 1.0000001L;  // a full-width quotient
    for (int i = 0; i < kChainRepeats; ++i) asm(".rept 100\n\tfdiv %%st(1), %%st\n\t.endr" : "+t"(x) : "u"(divisor));
    Opaque(x);
}

void FchsChain() {
    long double x = 1;
    for (int i = 0; i < kChainRepeats; ++i) asm(".rept 100\n\tfchs\n\t.endr" : "+t"(x));
    Opaque(x);
}

// What a StoreDouble costs on a chain: round to double on the store, load.
void StoreDoubleChain() {
    long double x = 1;
    double slot;
    for (int i = 0; i < kChainRepeats; ++i) asm(".rept 100\n\tfstpl %1\n\tfldl %1\n\t.endr" : "+t"(x), "=m"(slot));
    Opaque(x);
}

// The exponential's table index: fistl to memory, the integer loaded and
// masked, the table entry loaded back onto the x87 stack.
void TableIndexChain() {
    static const std::array<double, 512> table = [] {
        std::array<double, 512> t{};
        t.fill(3);
        return t;
    }();
    long double x = 3;
    std::int32_t slot;
    for (int i = 0; i < kChainRepeats; ++i) {
        asm(".rept 100\n\t"
            "fistl %1\n\t"
            "movl %1, %%eax\n\t"
            "andl $511, %%eax\n\t"
            "fstp %%st(0)\n\t"
            "fldl (%2,%%rax,8)\n\t"
            ".endr"
            : "+t"(x), "=m"(slot)
            : "r"(table.data())
            : "rax");
    }
    Opaque(x);
}

template <void (*Chain)()>
void BM_Latency(benchmark::State& state) {
    for (auto _ : state) Chain();
    ReportTimePerItem(state, std::int64_t{kChainRepeats} * kChainLength);
}
BENCHMARK(BM_Latency<FaddChain>)->Name("BM_Latency/fadd");
BENCHMARK(BM_Latency<FmulChain>)->Name("BM_Latency/fmul");
BENCHMARK(BM_Latency<FdivChain>)->Name("BM_Latency/fdiv");
BENCHMARK(BM_Latency<FchsChain>)->Name("BM_Latency/fchs");
BENCHMARK(BM_Latency<StoreDoubleChain>)->Name("BM_Latency/store_double_reload");
BENCHMARK(BM_Latency<TableIndexChain>)->Name("BM_Latency/table_index");

// ns per instruction of a chain, the median of five timings.
double MeasuredLatency(void (*chain)()) {
    std::array<double, 5> times{};
    for (double& time : times) {
        const auto start = std::chrono::steady_clock::now();
        chain();
        time = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
               (kChainRepeats * kChainLength);
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

struct Latencies {
    double Add;  // fadd, fsub (and fmul, which is as fast here)
    double Mul;
    double Div;
    double Chs;
    double Store;  // a StoreDouble and the load of its value
    double Index;  // fistl to the table value on the stack
};

// When the result of Acceleration(v, z) is stored, counted from the time z
// (or v) is: the longest chains through the code as compiled (the loads of
// z and v belong to the Store of whoever wrote them). With the index taken
// from z times a factor, the chain to k no longer waits for the division.
struct AccelerationLatency {
    double FromZ;
    double FromV;
};

AccelerationLatency AccelerationChain(const Latencies& l, bool indexFromDivision) {
    const double a = l.Add, m = l.Mul;
    const double quotient = l.Chs + l.Div;
    // kf = (steps + rounder) - rounder, steps = q c or z F
    const double kf = (indexFromDivision ? quotient : 0) + m + a + a;
    const double reduced = std::max(quotient, kf + m) + a;  // x - kf kStepHigh
    const double r = reduced + a;                           // - kf kStepLow
    const double t = kf + l.Index + a;                      // High + Low
    const double r2 = r + m;
    const double series = r2 + m + a + m + a;  // c4 r2, + (c2 + c3 r), times r2, + (c0 + c1 r)
    const double tr2Series = std::max(std::max(t, r2) + m, series) + m;
    const double s = std::max(t, r) + m + a;  // t + t r
    const double low = s + a + a + a;         // ((t - s) + tr) + (...)
    const double y = std::max(s, std::max(low, tr2Series) + a) + a;
    const double e = y + m;                        // times 2^(k div 512)
    const double fromZ = e + m + a + a + l.Store;  // e b, + d, - g, stored
    const double fromV = m + a + a + l.Store;      // -k v, + b, - g
    return {fromZ, fromV};
}

// Times at which Z and V (stored) are known, step after step.
struct Known {
    double Z;
    double V;
};

// One Runge-Kutta step's dependency chains as written in RungeKutta4Step:
// each k is a product with h stored, each stage value a sum stored, the
// halving a multiply, the sixth a division.
Known RungeKutta4Chain(const Latencies& l, const AccelerationLatency& acc, Known in) {
    const double a = l.Add, m = l.Mul, st = l.Store;
    const auto accel = [&](double z, double v) { return std::max(z + acc.FromZ, v + acc.FromV); };
    const double k1z = in.V + m + st;
    const double k1v = accel(in.Z, in.V) + m + st;
    const double v2 = std::max(k1v + m, in.V) + a + st;
    const double z2 = std::max(k1z + m, in.Z) + a + st;
    const double k2z = v2 + m + st;
    const double k2v = accel(z2, v2) + m + st;
    const double v3 = std::max(k2v + m, in.V) + a + st;
    const double z3 = std::max(k2z + m, in.Z) + a + st;
    const double k3z = v3 + m + st;
    const double k3v = accel(z3, v3) + m + st;
    const double v4 = std::max(k3v, in.V) + a + st;
    const double z4 = std::max(k3z, in.Z) + a + st;
    const double k4z = v4 + m + st;
    const double k4v = accel(z4, v4) + m + st;
    const double dv = std::max(std::max(std::max(k2v + m, k1v) + a, k3v + m) + a, k4v) + a + l.Div + st;
    const double dz = std::max(std::max(std::max(k2z + m, k1z) + a, k3z + m) + a, k4z) + a + l.Div + st;
    return {std::max(dz, in.Z) + a + st, std::max(dv, in.V) + a + st};
}

// The Euler step: V from the acceleration carried over, Z from the old V.
struct EulerKnown {
    Known State;
    double Accel;
};

EulerKnown EulerChain(const Latencies& l, const AccelerationLatency& acc, EulerKnown in) {
    const double a = l.Add, m = l.Mul, st = l.Store;
    const double v = std::max(in.Accel + m, in.State.V) + a + st;
    const double z = std::max(in.State.V + m, in.State.Z) + a + st;
    return {{z, v}, std::max(z + acc.FromZ, v + acc.FromV)};
}

// The acceleration itself, chained through z (v = 0): z = a(0, z) cycles
// between -9.81 and about 1700 with the default model, both on the fast path.
// Its time per call is the measured FromZ, the compiled code's own chain
// from z to the stored result.
[[gnu::flatten]] void AccelerationChain() {
    const ModelParams params = DefaultModel();
    const ModelRates rates(params);
    double z = 0;
    Opaque(z);
    // Nothing in the way between calls, as between the stages of a step.
    for (int i = 0; i < kChainRepeats * kChainLength; ++i) z = rates.Acceleration(0, z);
    Opaque(z);
}

double RungeKutta4Bound(const Latencies& l, const AccelerationLatency& acc) {
    Known known{0, 0};
    constexpr int kSteps = 1000;
    for (int i = 0; i < kSteps; ++i) known = RungeKutta4Chain(l, acc, known);
    return std::max(known.Z, known.V) / kSteps;
}

double EulerBound(const Latencies& l, const AccelerationLatency& acc) {
    EulerKnown known{{0, 0}, 0};
    constexpr int kSteps = 1000;
    for (int i = 0; i < kSteps; ++i) known = EulerChain(l, acc, known);
    return std::max({known.State.Z, known.State.V, known.Accel}) / kSteps;
}

// The chain bounds of both steps, in ns per step, from latencies measured in
// this run: with the acceleration's own measured chain from z (the bound),
// and with the acceleration's chain counted instruction by instruction, the
// exponential's index taken from z (as built) or from the quotient (as it
// was), which shows what the earlier index cost.
void BM_ChainBound(benchmark::State& state) {
    Latencies l{};
    double acceleration = 0;
    for (auto _ : state) {
        l = {MeasuredLatency(FaddChain), MeasuredLatency(FmulChain),        MeasuredLatency(FdivChain),
             MeasuredLatency(FchsChain), MeasuredLatency(StoreDoubleChain), MeasuredLatency(TableIndexChain)};
        acceleration = MeasuredLatency(AccelerationChain);
    }
    const AccelerationLatency counted = AccelerationChain(l, false);
    const AccelerationLatency measured{acceleration, counted.FromV};
    state.counters["acceleration_ns"] = acceleration;
    state.counters["euler_ns"] = EulerBound(l, measured);
    state.counters["rk4_ns"] = RungeKutta4Bound(l, measured);
    state.counters["euler_counted_ns"] = EulerBound(l, counted);
    state.counters["rk4_counted_ns"] = RungeKutta4Bound(l, counted);
    state.counters["rk4_counted_index_from_q_ns"] = RungeKutta4Bound(l, AccelerationChain(l, true));
}
BENCHMARK(BM_ChainBound)->Name("BM_ChainBound")->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon::bench
