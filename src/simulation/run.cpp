#include "simulation/run.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "simulation/run_errors.h"

namespace zevlon {

double RungeErrorEstimate(IntegrationMethod method, double endZ, double previousEndZ) {
    const Extended difference = static_cast<Extended>(endZ) - previousEndZ;
    // 2^p - 1 with the order p = 1 for Euler and p = 4 for Runge-Kutta.
    if (method == IntegrationMethod::RungeKutta4) return StoreDouble(difference / 15);
    return StoreDouble(difference);
}

RefinementResult RefineStepCount(const ModelParams& params, const RunSettings& settings, RunObserver* observer,
                                 std::int32_t maxStepCount) {
    // A tolerance that is not positive can never be met; say so at once
    // rather than doubling up to the bound.
    if (!(settings.Tolerance > 0)) throw ToleranceNotPositiveError();

    // The opening pass has half the steps of the first compared pass, so every
    // comparison is between N and N/2 steps and nothing carries over between runs.
    int pass = 0;
    const PassResult opening = RunPass(params, settings, kInitialStepCount, {pass, observer, nullptr});
    if (observer) observer->OnPassFinished({pass, opening.StepCount, opening.End, std::nullopt});

    // Never double past the signed 32-bit range, whatever bound is asked for.
    const std::int32_t bound = std::min(maxStepCount, kMaxStepCount);
    double previousEndZ = opening.End.Z;
    std::int32_t stepCount = kInitialStepCount;
    for (;;) {
        ++pass;
        stepCount += stepCount;
        const PassResult result = RunPass(params, settings, stepCount, {pass, observer, nullptr});
        const double error = RungeErrorEstimate(settings.Method, result.End.Z, previousEndZ);
        if (observer) observer->OnPassFinished({pass, stepCount, result.End, error});
        if (std::fabs(error) < settings.Tolerance) return {stepCount, result.Step, result.End};
        if (stepCount >= bound) {
            throw RefinementError("Tolerance not reached with " + std::to_string(stepCount) + " steps");
        }
        previousEndZ = result.End.Z;
    }
}

double ReplayRun(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount, TrajectorySink& sink,
                 RunObserver* observer) {
    return RunPass(params, settings, stepCount, {kReplayPass, observer, &sink}).Step;
}

}  // namespace zevlon
