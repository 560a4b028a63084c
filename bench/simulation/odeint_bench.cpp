// The same system and step count through Boost.Odeint's classic Runge-Kutta
// stepper on an extended-precision state, as the yardstick for our own.
#include <benchmark/benchmark.h>

#include <array>
#include <boost/numeric/odeint.hpp>
#include <cmath>
#include <cstddef>

#include "bench_inputs.h"
#include "simulation/pass.h"

namespace zevlon::bench {
namespace {

using OdeState = std::array<long double, 2>;  // {z, v}

struct BallSystem {
    long double Drag;
    long double RelDensity;
    long double ScaleHeight;

    void operator()(const OdeState& x, OdeState& dxdt, long double /*t*/) const {
        constexpr long double g = 9.81L;
        dxdt[0] = x[1];
        dxdt[1] = RelDensity * g * expl(-x[0] / ScaleHeight) - Drag * x[1] - g;
    }
};

OdeState Integrate(const BallSystem& system, OdeState start, long double step, std::size_t count) {
    boost::numeric::odeint::runge_kutta4<OdeState> stepper;
    boost::numeric::odeint::integrate_n_steps(stepper, system, start, 0.0L, step, count);
    return start;
}

void BM_OdeintRungeKutta4(benchmark::State& state) {
    const ModelParams params = DefaultModel();
    const RunSettings settings = DefaultRun(IntegrationMethod::RungeKutta4);
    const BallSystem system{params.Drag, params.RelDensity, params.ScaleHeight};
    const OdeState start{settings.InitialZ, settings.InitialV};
    const long double step = settings.Duration / kStepCount;  // exact: a power of two

    // Both integrate the same equations with the same step, so they must end
    // at the same place up to the rounding of our stored doubles.
    const OdeState expected = Integrate(system, start, step, kStepCount);
    const double ours = RunPass(params, settings, kStepCount).End.Z;
    if (!(std::fabs(static_cast<double>(expected[0]) - ours) < 1e-9)) {
        state.SkipWithError("odeint and our Runge-Kutta pass end at different positions");
        return;
    }
    const auto run = [&] {
        BallSystem s = system;
        OdeState x = start;
        long double h = step;
        Opaque(s);
        Opaque(x);
        Opaque(h);
        return Integrate(s, x, h, kStepCount);
    };
    TimeCheckedRuns(state, run, expected, "a repeated odeint run ended elsewhere");
    ReportTimePerItem(state, kStepCount);
}
BENCHMARK(BM_OdeintRungeKutta4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zevlon::bench
