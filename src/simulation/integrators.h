// One time step of each integration method. Both write the state only in
// their last stage, so a fault leaves the state as it was before the step.
// Every intermediate is stored as a double, every formula is evaluated in
// extended precision in the grouping written here.
//
// The steps are templates over the system they integrate, dZ/dt =
// rates.Velocity(V), dV/dt = rates.Acceleration(V, Z), each rate returning a
// double; the overloads taking ModelParams integrate the ball model. Once
// inlined the system costs nothing, and its rounding points are its own.
#pragma once

#include "simulation/model.h"

namespace zevlon {

// Needs state.Accel == rates.Acceleration(state.V, state.Z) on entry and
// leaves it holding the acceleration at the new state, for the next step.
template <typename Rates>
inline void EulerStep(const Rates& rates, BallState& state, double step) {
    const double vNew = StoreDouble(static_cast<Extended>(step) * state.Accel + state.V);
    // The position moves with the velocity from before the step.
    const double zNew = StoreDouble(static_cast<Extended>(rates.Velocity(state.V)) * step + state.Z);
    state.Accel = rates.Acceleration(vNew, zNew);
    state.Z = zNew;
    state.V = vNew;
}

// The classic fourth-order method; reads only Z and V. The values that are
// read again stages later are reread from their doubles (ReadAgainFromMemory)
// rather than kept in 80-bit slots.
template <typename Rates>
inline void RungeKutta4Step(const Rates& rates, BallState& state, double step) {
    double z = state.Z;
    double v = state.V;
    double h = step;

    double k1z = StoreDouble(static_cast<Extended>(v) * h);
    ReadAgainFromMemory(v);
    double k1v = StoreDouble(static_cast<Extended>(rates.Acceleration(v, z)) * h);

    ReadAgainFromMemory(z, v, h);
    double v2 = StoreDouble(static_cast<Extended>(k1v) / 2 + v);
    const double z2 = StoreDouble(static_cast<Extended>(k1z) / 2 + z);
    double k2z = StoreDouble(static_cast<Extended>(rates.Velocity(v2)) * h);
    ReadAgainFromMemory(v2);
    double k2v = StoreDouble(static_cast<Extended>(rates.Acceleration(v2, z2)) * h);

    ReadAgainFromMemory(z, v, h);
    double v3 = StoreDouble(static_cast<Extended>(k2v) / 2 + v);
    const double z3 = StoreDouble(static_cast<Extended>(k2z) / 2 + z);
    double k3z = StoreDouble(static_cast<Extended>(rates.Velocity(v3)) * h);
    ReadAgainFromMemory(v3);
    double k3v = StoreDouble(static_cast<Extended>(rates.Acceleration(v3, z3)) * h);

    ReadAgainFromMemory(z, v, h);
    double v4 = StoreDouble(static_cast<Extended>(v) + k3v);
    const double z4 = StoreDouble(static_cast<Extended>(z) + k3z);
    double k4z = StoreDouble(static_cast<Extended>(rates.Velocity(v4)) * h);
    ReadAgainFromMemory(v4);
    double k4v = StoreDouble(static_cast<Extended>(rates.Acceleration(v4, z4)) * h);

    ReadAgainFromMemory(k1z, k1v, k2z, k2v, k3z, k3v, k4z, k4v, z, v, h);
    const double dv =
        StoreDouble((((2 * static_cast<Extended>(k2v) + k1v) + 2 * static_cast<Extended>(k3v)) + k4v) / 6);
    const double dz =
        StoreDouble((((2 * static_cast<Extended>(k2z) + k1z) + 2 * static_cast<Extended>(k3z)) + k4z) / 6);

    const double vNew = StoreDouble(static_cast<Extended>(v) + dv);
    const double zNew = StoreDouble(static_cast<Extended>(z) + dz);
    state.V = vNew;
    state.Z = zNew;
}

inline void EulerStep(const ModelParams& params, BallState& state, double step) {
    EulerStep(ModelRates(params), state, step);
}

inline void RungeKutta4Step(const ModelParams& params, BallState& state, double step) {
    RungeKutta4Step(ModelRates(params), state, step);
}

}  // namespace zevlon
