#include "numeric/math_errors.h"

namespace zevlon {

void RaiseZeroDivide() { throw DivisionByZeroError(); }
void RaiseOverflow() { throw OverflowError(); }
void RaiseInvalidOp() { throw InvalidOperationError(); }

// Built by appending into one reserved string: the chain of temporaries that
// operator+ makes sends g++ 12's optimiser into a false -Wrestrict warning.
std::string NumberTextError::MessageFor(std::string_view text) {
    constexpr std::string_view kTail = "' is not a valid floating point value";
    std::string message;
    message.reserve(1 + text.size() + kTail.size());
    message += '\'';
    message += text;
    message += kTail;
    return message;
}

}  // namespace zevlon
