/*
 * Pins down the acceleration formula, its floating point faults and the two integration steps
 * built on it. The acceleration is buoyancy, falling exponentially with height, less drag and
 * gravity; the tests compare it with hand-computed values and check which fault is raised first
 * when a term cannot be computed. The step tests then use it to check worked examples, zero and
 * negative steps, and that a failed step changes nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "simulation/integrators.h"
#include "simulation/model.h"

namespace zevlon {
namespace {

constexpr ModelParams kDefaults{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};

TEST(Acceleration, FollowsTheModelAtTheLayoutDefaults) {
    // Velocity first, position second: the two are not interchangeable.
    EXPECT_NEAR(Acceleration(kDefaults, 1, 0), 1.3 * 9.81 - 0.1 - 9.81, 1e-14);
    // At z = 1 with a scale height of 2 the exponent is -1/2.
    EXPECT_NEAR(Acceleration(kDefaults, 0, 1), 1.3 * 9.81 * std::exp(-0.5) - 9.81, 1e-14);
    // Buoyancy and gravity cancel at z = h ln(rho).
    EXPECT_NEAR(Acceleration(kDefaults, 0, 2 * std::log(1.3)), 0, 1e-15);
}

TEST(Acceleration, DegenerateMedia) {
    const ModelParams noMedium{.Drag = 0.1, .RelDensity = 0, .ScaleHeight = 2};
    for (double z : {-50.0, 0.0, 3.0}) EXPECT_DOUBLE_EQ(Acceleration(noMedium, 2, z), -0.1 * 2 - 9.81);
    const ModelParams noDrag{.Drag = 0, .RelDensity = 1.3, .ScaleHeight = 2};
    // Without drag the velocity must drop out entirely, so the results are equal, not just close.
    EXPECT_EQ(Acceleration(noDrag, -7, 1), Acceleration(noDrag, 1e6, 1));
    // Far above, the exponential underflows silently and only drag and gravity remain.
    EXPECT_DOUBLE_EQ(Acceleration(kDefaults, 3, 1e6), -0.1 * 3 - 9.81);
}

TEST(Acceleration, UsesTheExtendedGravity) {
    // 9.81 in extended precision differs from the double 9.81; with rho = 2
    // and no drag at z = 0 the result is 9.81L rounded once.
    const ModelParams params{.Drag = 0, .RelDensity = 2, .ScaleHeight = 1};
    EXPECT_EQ(Acceleration(params, 0, 0), static_cast<double>(2 * 9.81L - 9.81L));
}

// The params are given as Drag, RelDensity, ScaleHeight, followed by v and then z, the same order
// in which Acceleration takes them.
struct FaultCase {
    const char* name;
    ModelParams params;
    double v, z;
    const char* message;
};

class AccelerationFault : public testing::TestWithParam<FaultCase> {};

// The message is compared as well as the type, because it alone tells the faults in the table
// apart.
TEST_P(AccelerationFault, RaisesTheFirstFaultInEvaluationOrder) {
    const FaultCase& c = GetParam();
    try {
        Acceleration(c.params, c.v, c.z);
        FAIL() << "no fault";
    } catch (const FloatingPointError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
}

// The overflows arise at different places. A height of -1e6 over 1e-3 gives e^(1e9), too large
// even for extended precision. At z = -800 the value e^800, about 1e347, still fits there but not
// in a double. In the last case the drag term alone is 1e600.
INSTANTIATE_TEST_SUITE_P(
    Faults, AccelerationFault,
    testing::Values(FaultCase{"ZeroScaleHeightAbove", {0.1, 1.3, 0}, 0, 1, "Floating point division by zero"},
                    FaultCase{"ZeroScaleHeightBelow", {0.1, 1.3, 0}, 0, -1, "Floating point division by zero"},
                    // With no medium a non-trapping evaluation would go on to 0 * inf = NaN.
                    FaultCase{"ZeroScaleHeightNoMedium", {0.1, 0, 0}, 0, 1, "Floating point division by zero"},
                    FaultCase{"ZeroOverZero", {0.1, 1.3, 0}, 0, 0, "Invalid floating point operation"},
                    FaultCase{"ExponentialBeyondExtended", {0.1, 1.3, 1e-3}, 0, -1e6, "Floating point overflow"},
                    FaultCase{"ExponentialBeyondExtendedNoMedium", {0.1, 0, 1e-3}, 0, -1e6, "Floating point overflow"},
                    FaultCase{"ResultBeyondDouble", {0.1, 1.3, 1}, 0, -800, "Floating point overflow"},
                    FaultCase{"DragBeyondDouble", {1e300, 1.3, 1}, -1e300, 0, "Floating point overflow"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EulerStep, WorkedExampleFromRest) {
    // The state carries the acceleration at its own position and velocity, here 1.3 * 9.81 - 9.81
    // = 2.943, so half a second adds 1.4715 to V.
    BallState state{0, 0, Acceleration(kDefaults, 0, 0)};
    EulerStep(kDefaults, state, 0.5);
    EXPECT_NEAR(state.V, 1.4715, 1e-15);
    EXPECT_EQ(state.Z, 0);  // moves with the velocity from before the step
    EXPECT_EQ(state.Accel, Acceleration(kDefaults, state.V, state.Z));
    EulerStep(kDefaults, state, 0.5);
    // The second step moves with the first step's velocity: 0.5 * 1.4715 = 0.73575.
    EXPECT_NEAR(state.Z, 0.73575, 1e-15);
}

TEST(RungeKutta4Step, WorkedExampleFromRest) {
    BallState state{0, 0, 12345};
    RungeKutta4Step(kDefaults, state, 0.5);
    // Unlike Euler's first step, this one already moves the position, as it samples the velocity
    // within the step.
    EXPECT_NEAR(state.Z, 0.3151304, 5e-8);
    EXPECT_NEAR(state.V, 1.0787474, 5e-8);
    EXPECT_EQ(state.Accel, 12345);  // neither read nor written
}

TEST(Steps, ZeroStepKeepsTheState) {
    BallState euler{1.5, -2, 0};
    EulerStep(kDefaults, euler, 0);
    EXPECT_EQ(euler.Z, 1.5);
    EXPECT_EQ(euler.V, -2);
    // Even a zero step refreshes the acceleration, which started at 0 here.
    EXPECT_EQ(euler.Accel, Acceleration(kDefaults, -2, 1.5));
    BallState rk{1.5, -2, 0};
    RungeKutta4Step(kDefaults, rk, 0);
    EXPECT_EQ(rk.Z, 1.5);
    EXPECT_EQ(rk.V, -2);
}

TEST(Steps, AFaultLeavesTheStateAsBeforeTheStep) {
    using Step = std::function<void(BallState&)>;
    const Step steps[] = {
        [](BallState& s) { EulerStep(kDefaults, s, 1e300); },
        [](BallState& s) { RungeKutta4Step(kDefaults, s, 1e300); },
    };
    for (const Step& step : steps) {
        // The velocity times the step is 1e310, beyond a double. A step that stored one member
        // before computing the others would leave a half-updated state, which the comparisons with
        // the copy would show.
        BallState state{1, 1e10, Acceleration(kDefaults, 1e10, 1)};
        const BallState before = state;
        EXPECT_THROW(step(state), OverflowError);
        EXPECT_EQ(state.Z, before.Z);
        EXPECT_EQ(state.V, before.V);
        EXPECT_EQ(state.Accel, before.Accel);
    }
}

TEST(Steps, NegativeStepIntegratesBackwards) {
    BallState forward{0, 0, 0};
    RungeKutta4Step(kDefaults, forward, 0.01);
    RungeKutta4Step(kDefaults, forward, -0.01);
    // With h = 0.01, h^5 is 1e-10, which is the bound used.
    EXPECT_NEAR(forward.Z, 0, 1e-10);  // the method's local error, O(h^5)
    EXPECT_NEAR(forward.V, 0, 1e-10);
}

}  // namespace
}  // namespace zevlon
