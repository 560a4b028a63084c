// The Dormand–Prince 5(4) embedded pair: its tableau and one step of it on
// the ball's system. The step needs the rates at its start and hands back
// those at its end (the last stage is evaluated at the new state: "first
// same as last"), so an accepted step costs six rate evaluations.
//
// Working precision: IEEE double, every operation rounded to nearest once
// in the order written (SSE2, -ffp-contract=off, no fast-math), the rates
// the model's own (its 80-bit rule, rounded once to double). Nothing depends
// on the processor or the C library, so a run gives the same bits anywhere.
#pragma once

#include "simulation/model.h"

namespace zevlon::dormand_prince {

inline constexpr int kStages = 7;

// Nodes, the stage matrix (row i uses columns below i), the fifth-order
// weights (equal to the last row: FSAL) and the fourth-order ones.
inline constexpr double kC[kStages] = {0, 1.0 / 5, 3.0 / 10, 4.0 / 5, 8.0 / 9, 1, 1};
inline constexpr double kA[kStages][kStages] = {
    {},
    {1.0 / 5},
    {3.0 / 40, 9.0 / 40},
    {44.0 / 45, -56.0 / 15, 32.0 / 9},
    {19372.0 / 6561, -25360.0 / 2187, 64448.0 / 6561, -212.0 / 729},
    {9017.0 / 3168, -355.0 / 33, 46732.0 / 5247, 49.0 / 176, -5103.0 / 18656},
    {35.0 / 384, 0, 500.0 / 1113, 125.0 / 192, -2187.0 / 6784, 11.0 / 84},
};
inline constexpr double kB[kStages] = {35.0 / 384, 0, 500.0 / 1113, 125.0 / 192, -2187.0 / 6784, 11.0 / 84, 0};
inline constexpr double kBHat[kStages] = {5179.0 / 57600, 0,       7571.0 / 16695, 393.0 / 640, -92097.0 / 339200,
                                          187.0 / 2100,   1.0 / 40};
// kB - kBHat, exactly as fractions, so the estimate loses nothing to the
// cancellation of two nearly equal sums.
inline constexpr double kE[kStages] = {71.0 / 57600,      0,          -71.0 / 16695, 71.0 / 1920,
                                       -17253.0 / 339200, 22.0 / 525, -1.0 / 40};

// A point of the solution with the rates there.
struct RatedState {
    double Z = 0;
    double V = 0;
    double RateZ = 0;  // dZ/dt
    double RateV = 0;  // dV/dt
};

template <typename Rates>
RatedState Rated(const Rates& rates, double z, double v) {
    return {z, v, rates.Velocity(v), rates.Acceleration(v, z)};
}

// The fifth-order solution one step on, and the difference to the embedded
// fourth-order one (the local error estimate).
struct StepOutcome {
    RatedState End;
    double ErrorZ = 0;
    double ErrorV = 0;
};

// `start` must hold the rates at its point. Throws the rate's faults.
template <typename Rates>
StepOutcome Step(const Rates& rates, const RatedState& start, double h) {
    double kz[kStages];
    double kv[kStages];
    kz[0] = start.RateZ;
    kv[0] = start.RateV;
    double z = start.Z;
    double v = start.V;
    // Unrolled, so every weight is a constant of the code: the same sums in
    // the same order.
#pragma GCC unroll 8
    for (int i = 1; i < kStages; ++i) {
        double sumZ = 0;
        double sumV = 0;
#pragma GCC unroll 8
        for (int j = 0; j < i; ++j) {
            sumZ += kA[i][j] * kz[j];
            sumV += kA[i][j] * kv[j];
        }
        z = start.Z + h * sumZ;
        v = start.V + h * sumV;
        kz[i] = rates.Velocity(v);
        kv[i] = rates.Acceleration(v, z);
    }
    // The last stage's point is the fifth-order solution itself.
    double errZ = 0;
    double errV = 0;
#pragma GCC unroll 8
    for (int j = 0; j < kStages; ++j) {
        errZ += kE[j] * kz[j];
        errV += kE[j] * kv[j];
    }
    return {{z, v, kz[kStages - 1], kv[kStages - 1]}, h * errZ, h * errV};
}

}  // namespace zevlon::dormand_prince
