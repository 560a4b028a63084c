// The failures the program reports to the user. Every exception carries the
// exact message the error box shows (before the box appends its period).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zevlon {

// Base of every failure that reaches the user.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A floating-point fault: the computation left the range of the numbers it
// stores, or asked for an undefined result.
class EMathError : public Error {
public:
    using Error::Error;
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

// A text that is not a number by the reading rule; the message quotes the text
// exactly as typed.
class EConvertError : public Error {
public:
    explicit EConvertError(std::string_view text) : Error(MessageFor(text)) {}

private:
    static std::string MessageFor(std::string_view text);
};

// Thrown out of line so that the hot paths stay small.
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseInvalidOp();

}  // namespace zevlon
