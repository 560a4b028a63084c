// The ball model: the records that carry the user's parameters and the ball's
// state, and the two rate functions of the equations of motion
//   dZ/dt = Velocity(V) = V
//   dV/dt = Acceleration(V, Z) = RelDensity*Gravity*exp(-Z/ScaleHeight) - Drag*V - Gravity
#pragma once

#include <cmath>
#include <cstdint>

#include "numeric/extended.h"
#include "numeric/extended_exp.h"
#include "numeric/math_errors.h"

namespace zevlon {

// The extended value nearest 9.81, not the double nearest to it.
inline constexpr Extended Gravity = 9.81L;
inline constexpr ExtendedParts kGravityParts = SplitExtended(Gravity);
static_assert(static_cast<Extended>(kGravityParts.High) + kGravityParts.Low == Gravity);

struct ModelParams {
    double Drag = 0;         // linear drag coefficient k
    double RelDensity = 0;   // density of the medium relative to the ball at height 0
    double ScaleHeight = 0;  // height over which the density falls by the factor e
};

// The zero-based index of the method selector plus one.
enum class IntegrationMethod : std::int32_t { Euler = 1, RungeKutta4 = 2 };

struct RunSettings {
    double InitialZ = 0;
    double InitialV = 0;
    double Duration = 0;
    double Tolerance = 0;
    IntegrationMethod Method = IntegrationMethod::Euler;
};

struct BallState {
    double Z = 0;
    double V = 0;
    double Accel = 0;  // acceleration at (V, Z); only the Euler step relies on it
};

// The rate of the position. It exists so that both equations go through a
// rate function alike.
inline double Velocity(double v) { return v; }

// -512/(h ln 2), the factor that turns a height into the exponential's
// table steps of -z/h. Computed once for a run of steps.
// A double: the estimate needs 2^-20, and a double factor is read from
// memory by the multiply instead of occupying an 80-bit slot.
inline double TableStepsPerHeight(const ModelParams& params) {
    if (params.ScaleHeight == 0) return 0;  // the acceleration faults before using it
    return -exp_detail::kTableStepsPerUnit / params.ScaleHeight;
}

// Evaluated as one extended-precision expression and rounded once. The faults
// are checked in evaluation order so that the first one decides the message,
// as a processor with trapping exceptions would. `stepsPerHeight` is
// TableStepsPerHeight(params).
inline double Acceleration(const ModelParams& params, double v, double z, double stepsPerHeight) {
    if (params.ScaleHeight == 0) [[unlikely]] {
        if (z == 0) RaiseInvalidOp();  // 0/0
        RaiseZeroDivide();
    }
    const Extended q = (-static_cast<Extended>(z)) / params.ScaleHeight;
    // q 512/ln2 for the exponential's table index, from z rather than from q
    // so that it does not wait for the division: within 2^-28 of it (the
    // factor's rounding to double, 2^-53 of at most 2^23.01, the product's
    // and q's, 2^-64 each), where the exponential needs 2^-20.
    const Extended e = ExtendedExp(q, static_cast<Extended>(z) * stepsPerHeight);
    const Extended gravity = LoadExtended(kGravityParts);
    Extended b = gravity * params.RelDensity;
    b = e * b;
    // An overflowing exponential, or its product with the density, is the
    // first fault (a NaN here can only be an overflowed exponential times 0):
    // it is the overflow the store reports, since nothing after it can
    // fault and an infinity or a NaN stays one through the sums below.
    const Extended d = (-static_cast<Extended>(params.Drag)) * v;
    const Extended r = (b + d) - gravity;
    return StoreDouble(r);
}

inline double Acceleration(const ModelParams& params, double v, double z) {
    return Acceleration(params, v, z, TableStepsPerHeight(params));
}

// The model's two rate functions as the system the steps integrate; any type
// with the same two members serves as well. Built once for a run of steps.
struct ModelRates {
    explicit ModelRates(const ModelParams& params) : Params(params), StepsPerHeight(TableStepsPerHeight(params)) {}
    const ModelParams& Params;
    double StepsPerHeight;
    double Acceleration(double v, double z) const { return zevlon::Acceleration(Params, v, z, StepsPerHeight); }
    double Velocity(double v) const { return zevlon::Velocity(v); }
};

}  // namespace zevlon
