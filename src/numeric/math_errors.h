// The failures the program reports to the user. Every exception carries the
// exact message the error box shows (before the box appends its period).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zevlon {

// Base of every failure that reaches the user.
class Error : public std::runtime_error {
public:
    // Out of line: failures are made on the refinement's worker threads too,
    // and an inline copy compiled into a fuzz target would carry its
    // coverage counters, which those threads bump without synchronisation.
    explicit Error(const std::string& message);
    explicit Error(const char* message);

    // The whole message: what() ends at the first NUL byte, which a quoted
    // value may hold.
    std::string_view Message() const { return {what(), size_}; }

private:
    std::size_t size_;
};

// A floating-point fault: the computation left the range of the numbers it
// stores, or asked for an undefined result.
class FloatingPointError : public Error {
public:
    using Error::Error;
};

class DivisionByZeroError : public FloatingPointError {
public:
    DivisionByZeroError() : FloatingPointError("Floating point division by zero") {}
};

class OverflowError : public FloatingPointError {
public:
    OverflowError() : FloatingPointError("Floating point overflow") {}
};

class InvalidOperationError : public FloatingPointError {
public:
    InvalidOperationError() : FloatingPointError("Invalid floating point operation") {}
};

// A text that is not a number by the reading rule; the message quotes the text
// as typed, a long one cut short (QuotedValue, numeric/quoted_value.h).
class NumberTextError : public Error {
public:
    explicit NumberTextError(std::string_view text) : Error(MessageFor(text)) {}

private:
    static std::string MessageFor(std::string_view text);
};

// Thrown out of line so that the hot paths stay small.
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseInvalidOp();

}  // namespace zevlon
