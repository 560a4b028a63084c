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

// The observer asked the run to stop; the window shows no message for it.
class RunCancelled : public Error {
public:
    RunCancelled() : Error("Run cancelled") {}
};

}  // namespace zevlon
