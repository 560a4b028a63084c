// The ways a refinement ends without an accepted step count, besides the
// floating-point faults.
#pragma once

#include <string>

#include "platform/math_errors.h"

namespace zevlon {

class ERefinementFailed : public Error {
public:
    using Error::Error;
};

// The observer asked the run to stop; the window shows no message for it.
class ERunCancelled : public Error {
public:
    ERunCancelled() : Error("Run cancelled") {}
};

}  // namespace zevlon
