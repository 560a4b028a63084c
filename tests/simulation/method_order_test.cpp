// The integration methods themselves, on a system with a known solution:
// dz/dt = v, dv/dt = -v, so v(t) = v0 e^-t and z(t) = z0 + v0 (1 - e^-t).
// Halving the step must divide the global error by 2^order.
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/integrators.h"

namespace zevlon {
namespace {

struct Decay {
    double Acceleration(double v, double) const { return -v; }
    double Velocity(double v) const { return v; }
};

// The larger of the errors in z and v at t = 1 after `steps` steps from
// z = 0, v = 1.
template <typename Step>
double GlobalError(Step step, int steps) {
    const Decay decay;
    BallState state{.Z = 0, .V = 1, .Accel = decay.Acceleration(1, 0)};
    for (int i = 0; i < steps; ++i) step(decay, state, 1.0 / steps);
    const double v = std::exp(-1.0);
    return std::fmax(std::fabs(state.V - v), std::fabs(state.Z - (1 - v)));
}

template <typename Step>
void ExpectObservedOrder(Step step, int coarseSteps, double order) {
    for (int steps = coarseSteps; steps < 8 * coarseSteps; steps *= 2) {
        const double observed = std::log2(GlobalError(step, steps) / GlobalError(step, 2 * steps));
        EXPECT_NEAR(observed, order, 0.1) << "from " << steps << " to " << 2 * steps << " steps";
    }
}

TEST(MethodOrder, EulerIsFirstOrder) {
    ExpectObservedOrder([](const Decay& d, BallState& s, double h) { EulerStep(d, s, h); }, 64, 1);
}

TEST(MethodOrder, RungeKutta4IsFourthOrder) {
    // Coarse enough that the error stays far above the roundings to double.
    ExpectObservedOrder([](const Decay& d, BallState& s, double h) { RungeKutta4Step(d, s, h); }, 8, 4);
}

}  // namespace
}  // namespace zevlon
