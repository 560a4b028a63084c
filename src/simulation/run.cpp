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
    std::optional<PassResult> opening;
    std::optional<std::string> fault;
    try {
        opening = RunPass(params, settings, kInitialStepCount, {.Pass = pass, .Observer = observer});
    } catch (...) {
        fault = OpeningPassFault(std::current_exception());
        if (!fault) throw;
    }
    if (observer) {
        observer->OnPassFinished(opening
                                     ? PassReport{.Pass = pass, .StepCount = opening->StepCount, .End = opening->End}
                                     : PassReport{.Pass = pass, .StepCount = kInitialStepCount, .Failure = fault});
    }
    std::optional<double> previousEndZ;
    if (opening) previousEndZ = opening->End.Z;

    // Never double past the signed 32-bit range, whatever bound is asked for.
    const std::int32_t bound = std::min(maxStepCount, kMaxStepCount);
    std::int32_t stepCount = kInitialStepCount;
    for (;;) {
        ++pass;
        stepCount += stepCount;
        const PassResult result = RunPass(params, settings, stepCount, {.Pass = pass, .Observer = observer});
        std::optional<double> error;
        if (previousEndZ) error = RungeErrorEstimate(settings.Method, result.End.Z, *previousEndZ);
        if (observer)
            observer->OnPassFinished({.Pass = pass, .StepCount = stepCount, .End = result.End, .Error = error});
        if (error && std::fabs(*error) < settings.Tolerance) return {stepCount, result.Step, result.End};
        if (stepCount >= bound) {
            throw RefinementError("Tolerance not reached with " + std::to_string(stepCount) + " steps");
        }
        previousEndZ = result.End.Z;
    }
}

std::optional<std::string> OpeningPassFault(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const FloatingPointError& fault) {
        return fault.what();
    } catch (...) {
        return std::nullopt;
    }
}

double ReplayRun(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount, TrajectorySink& sink,
                 RunObserver* observer) {
    return RunPass(params, settings, stepCount, {.Pass = kReplayPass, .Observer = observer, .Sink = &sink}).Step;
}

}  // namespace zevlon
