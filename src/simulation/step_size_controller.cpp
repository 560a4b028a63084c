/*
 * Turns the error estimate of a step into accept or reject and the length of the next try.
 * ErrorNorm scales the estimate into one number, which Judge compares with 1; Judge remembers a
 * rejection until the next acceptance, so one controller serves one run, its steps judged in
 * order.
 */
#include "simulation/step_size_controller.h"

#include <cmath>

#include "simulation/integer_root.h"

namespace zevlon {

double FifthRoot(double x) { return IntegerRoot(x, 5); }

StepSizeController::StepSizeController(ErrorTolerances tolerances, StepControlBounds bounds)
    : tolerances_(tolerances), bounds_(bounds) {}

double StepSizeController::ErrorNorm(double z0, double v0, double z1, double v1, double errZ, double errV) const {
    const double scaleZ = tolerances_.Absolute + tolerances_.Relative * std::fmax(std::fabs(z0), std::fabs(z1));
    const double scaleV = tolerances_.Absolute + tolerances_.Relative * std::fmax(std::fabs(v0), std::fabs(v1));
    const double rz = errZ / scaleZ;
    const double rv = errV / scaleV;
    const double norm = std::sqrt((rz * rz + rv * rv) / 2);
    // Infinity becomes NaN too, so Judge has a single non-finite case.
    return std::isfinite(norm) ? norm : NAN;
}

StepSizeController::Decision StepSizeController::Judge(double errorNorm, double step) {
    if (!(errorNorm <= 1)) {
        // Rejected (a NaN too): shrink, at least by the bound.
        double factor = bounds_.MinFactor;
        // With the default bounds a norm of 32 has root 2, so the factor is 0.9 / 2 = 0.45.
        if (std::isfinite(errorNorm)) factor = std::fmax(bounds_.MinFactor, bounds_.Safety / FifthRoot(errorNorm));
        lastRejected_ = true;
        return {false, step * std::fmin(factor, 1.0)};
    }
    const double growthBound = lastRejected_ ? 1.0 : bounds_.MaxFactor;
    double factor = growthBound;
    if (errorNorm > 0)
        factor = std::fmin(growthBound, std::fmax(bounds_.MinFactor, bounds_.Safety / FifthRoot(errorNorm)));
    lastRejected_ = false;
    return {true, step * factor};
}

}  // namespace zevlon
