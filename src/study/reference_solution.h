// The reference solution: the end of the model's own equations at the run's
// end time, computed to far beyond double precision by a method that shares
// nothing with the Euler and Runge-Kutta steps (a Taylor series in quadruple
// precision, see taylor_series.h), then rounded once to double. The true
// error of a pass is measured against it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "numeric/math_errors.h"
#include "simulation/model.h"
#include "study/quadruple.h"
#include "study/taylor_series.h"

namespace zevlon::study {

// Why there is no reference for a run.
enum class ReferenceFailure {
    ModelUndefined,  // h = 0: the model divides by it
    OutOfRange,      // the solution leaves the range of the numbers
    WorkBound,       // the run needs more series steps than the bound allows
};

// The window's one-line text "эталон недоступен: …".
std::string ReferenceFailureText(ReferenceFailure failure);
// The batch tool's reason, after "reference unavailable: ".
std::string ReferenceFailureReason(ReferenceFailure failure);

class ReferenceUnavailable : public Error {
public:
    explicit ReferenceUnavailable(ReferenceFailure failure) : Error(ReferenceFailureText(failure)), failure_(failure) {}
    ReferenceFailure Failure() const { return failure_; }

private:
    ReferenceFailure failure_;
};

struct ReferenceEnd {
    double Z = 0;  // z(T) rounded once to double
    double V = 0;
    __float128 ExactZ = 0;  // the quadruple-precision values before that rounding
    __float128 ExactV = 0;
    std::int64_t SeriesSteps = 0;
};

// The series steps a reference may take: a few hundred milliseconds of work.
inline constexpr std::int64_t kMaxSeriesSteps = 20000;

struct ReferenceOptions {
    std::int64_t MaxSeriesSteps = kMaxSeriesSteps;
    const std::atomic<bool>* Cancel = nullptr;  // true ends the computation with RunCancelled
};

// For the inputs as read (doubles) and gravity the extended value nearest
// 9.81, as the model uses. Throws ReferenceUnavailable, or RunCancelled.
ReferenceEnd ComputeReference(const ModelParams& params, const RunSettings& settings,
                              const ReferenceOptions& options = {});

// The series' problem for the inputs as the reference takes them; throws
// ReferenceUnavailable for h = 0.
TaylorProblem<Quadruple> ReferenceProblem(const ModelParams& params, const RunSettings& settings);
// The failure of an integration that did not reach its end, as ComputeReference throws it.
void ThrowUnlessReached(TaylorStatus status);

}  // namespace zevlon::study
