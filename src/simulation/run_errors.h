// The ways a refinement ends without an accepted step count, besides the
// floating-point faults.
#pragma once

#include <string>

#include "numeric/math_errors.h"

namespace zevlon {

class RefinementError : public Error {
public:
    using Error::Error;
};

// A tolerance that is not positive can never be met: the input is wrong
// rather than the computation.
class ToleranceNotPositiveError : public RefinementError {
public:
    ToleranceNotPositiveError() : RefinementError("Tolerance must be greater than 0") {}
};

// The observer asked the run to stop; the window shows no message for it.
class RunCancelled : public Error {
public:
    RunCancelled() : Error("Run cancelled") {}
};

}  // namespace zevlon
