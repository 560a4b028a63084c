/*
 * Sets up the model's equations in quadruple precision, integrates them with the Taylor series and
 * rounds the end state to double. Undefined inputs are refused before any integration, a stopped
 * integration is turned into an exception after it, and a result too large for double is caught
 * last. The problem setup and the status check are separate functions so that the search for
 * reference events can use them too.
 */
#include "study/reference_solution.h"

#include <cmath>
#include <optional>

#include "simulation/run_errors.h"
#include "study/quadruple.h"
#include "study/taylor_series.h"

namespace zevlon::study {

std::string ReferenceFailureText(ReferenceFailure failure) {
    switch (failure) {
        case ReferenceFailure::ModelUndefined:
            return "эталон недоступен: модель не определена при h = 0";
        case ReferenceFailure::OutOfRange:
            return "эталон недоступен: решение выходит за пределы чисел";
        case ReferenceFailure::WorkBound:
            return "эталон недоступен: нужно больше " + std::to_string(kMaxSeriesSteps) + " шагов ряда";
    }
    return "эталон недоступен";
}

std::string ReferenceFailureReason(ReferenceFailure failure) {
    switch (failure) {
        case ReferenceFailure::ModelUndefined:
            return "the model is undefined for h = 0";
        case ReferenceFailure::OutOfRange:
            return "the solution leaves the range of the numbers";
        case ReferenceFailure::WorkBound:
            return "it needs more than " + std::to_string(kMaxSeriesSteps) + " series steps";
    }
    return "unknown";
}

TaylorProblem<Quadruple> ReferenceProblem(const ModelParams& params, const RunSettings& settings) {
    // Must come before the problem is built, which divides by the scale height.
    if (params.ScaleHeight == 0) throw ReferenceUnavailable(ReferenceFailure::ModelUndefined);
    // The extended gravity converts exactly: quadruple has the wider mantissa.
    const Quadruple gravity = static_cast<Quadruple>(Gravity);
    // A ball at rest there keeps its digits only measured from it.
    std::optional<Quadruple> equilibrium;
    // This is the height where ρ·exp(-z/h) = 1, that is z = h·ln ρ; for ρ = 1 it is 0. The
    // logarithm needs a positive density, so for the others the field stays empty.
    if (params.RelDensity > 0) equilibrium = params.ScaleHeight * Log(static_cast<Quadruple>(params.RelDensity));
    return {
        .Drag = params.Drag,
        .BuoyancyFactor = static_cast<Quadruple>(params.RelDensity) * gravity,
        .Gravity = gravity,
        .MinusInverseScale = Quadruple(-1) / params.ScaleHeight,
        .InitialZ = settings.InitialZ,
        .InitialV = settings.InitialV,
        .Duration = settings.Duration,
        .Equilibrium = equilibrium,
    };
}

// Cancellation has its own exception type, so a caller can tell a stopped run from a reference
// that cannot be had. A status not listed here returns normally.
void ThrowUnlessReached(TaylorStatus status) {
    if (status == TaylorStatus::Cancelled) throw RunCancelled();
    if (status == TaylorStatus::WorkBound) throw ReferenceUnavailable(ReferenceFailure::WorkBound);
    if (status == TaylorStatus::OutOfRange) throw ReferenceUnavailable(ReferenceFailure::OutOfRange);
}

ReferenceEnd ComputeReference(const ModelParams& params, const RunSettings& settings, const ReferenceOptions& options) {
    const TaylorProblem<Quadruple> problem = ReferenceProblem(params, settings);
    const TaylorEnd<Quadruple> end =
        IntegrateTaylor(problem, {.MaxSteps = options.MaxSeriesSteps, .Cancel = options.Cancel});
    ThrowUnlessReached(end.Status);
    const double z = ToDouble(end.Z);
    const double v = ToDouble(end.V);
    // Tested after the rounding, because a finite quadruple such as 1E400 is beyond double's range
    // and becomes infinite only in the conversion.
    if (!std::isfinite(z) || !std::isfinite(v)) throw ReferenceUnavailable(ReferenceFailure::OutOfRange);
    return {.Z = z, .V = v, .ExactZ = end.Z, .ExactV = end.V, .SeriesSteps = end.Steps};
}

}  // namespace zevlon::study
