// The model's numbers depend on the processor's floating-point modes: its
// rounding, the x87 precision and the SSE flush-to-zero and denormals-are-zero
// flags. A library loaded into the interpreter (one built with -ffast-math
// sets flush-to-zero as it loads), or a script through ctypes, may have
// changed them; the module computes under the defaults the window and
// zevlon-run run with, and gives the caller's modes back afterwards. Threads
// started inside take the modes of the thread that starts them.
#pragma once

#include <cfenv>

namespace zevlon::python {

class DefaultFloatingPointEnvironment {
public:
    DefaultFloatingPointEnvironment() {
        std::fegetenv(&caller_);
        std::fesetenv(FE_DFL_ENV);
    }
    ~DefaultFloatingPointEnvironment() { std::fesetenv(&caller_); }
    DefaultFloatingPointEnvironment(const DefaultFloatingPointEnvironment&) = delete;
    DefaultFloatingPointEnvironment& operator=(const DefaultFloatingPointEnvironment&) = delete;

private:
    std::fenv_t caller_;
};

}  // namespace zevlon::python
