// The mechanical energy of the ball per unit mass,
//   E = v^2/2 + g z + rho g h exp(-z/h),
// kinetic energy plus the potential of gravity and of the buoyancy. Along an
// exact trajectory dE/dt = -k v^2: constant without drag, so a method's drift
// in E is its own error.
#pragma once

#include <cmath>

#include "numeric/extended.h"
#include "simulation/model.h"

namespace zevlon {

// One extended expression rounded once. It never faults: where a term leaves
// the double range the energy is an infinity, or NaN (h = 0 below z = 0).
inline double MechanicalEnergy(const ModelParams& params, double z, double v) {
    const Extended h = params.ScaleHeight;
    const Extended kinetic = static_cast<Extended>(v) * v / 2;
    const Extended buoyancy = Gravity * params.RelDensity * h * std::exp(-static_cast<Extended>(z) / h);
    return static_cast<double>(kinetic + Gravity * z + buoyancy);
}

}  // namespace zevlon
