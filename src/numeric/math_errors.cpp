#include "numeric/math_errors.h"

#include "numeric/quoted_value.h"

namespace zevlon {

Error::Error(const std::string& message) : std::runtime_error(message), size_(message.size()) {}
Error::Error(const char* message) : Error(std::string(message)) {}

void RaiseZeroDivide() { throw DivisionByZeroError(); }
void RaiseOverflow() { throw OverflowError(); }
void RaiseInvalidOp() { throw InvalidOperationError(); }

// Appended to rather than joined with operator+, whose chain of temporaries
// sends g++ 12's optimiser into a false -Wrestrict warning.
std::string NumberTextError::MessageFor(std::string_view text) {
    std::string message = QuotedValue(text);
    message += " is not a valid floating point value";
    return message;
}

}  // namespace zevlon
