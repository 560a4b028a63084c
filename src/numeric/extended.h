// The arithmetic model: formulas are evaluated in the x87 80-bit extended type
// and rounded to double wherever a value is stored. Storing a value beyond the
// double range is the overflow fault; storing one below it is silent (gradual
// underflow to a denormal or zero).
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "numeric/math_errors.h"

namespace zevlon {

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the x87 80-bit extended type (64-bit mantissa)");
static_assert(DBL_MANT_DIG == 53, "double must be IEEE 754 binary64");

using Extended = long double;

// Rounds an extended value to double as a store does, raising the overflow
// fault when the rounded value does not fit.
inline double StoreDouble(Extended x) {
    const double d = static_cast<double>(x);
    // Infinite or NaN: the exponent bits all set. Tested on the bits, in
    // the integer units, which the x87 arithmetic around leaves idle.
    constexpr std::uint64_t kExponentBits = 0x7ff0000000000000;
    if ((std::bit_cast<std::uint64_t>(d) & kExponentBits) == kExponentBits) [[unlikely]] {
        RaiseOverflow();
    }
    return d;
}

// Makes the compiler read these doubles from memory at their next uses. A
// double that an extended expression uses again later is otherwise kept as
// its extended value, spilled to an 80-bit stack slot once the x87 stack is
// full: the 80-bit store and load are microcoded, each as costly as several
// operations, where reading the double again is one 64-bit load.
inline void ReadAgainFromMemory(double& value) { asm("" : "+m"(value)); }

template <typename... Doubles>
inline void ReadAgainFromMemory(Doubles&... values) {
    (ReadAgainFromMemory(values), ...);
}

// An extended constant as the exact sum of two doubles. Loaded by
// LoadExtended as two 64-bit loads and an addition: an 80-bit load is
// microcoded and costs as much as several operations.
struct ExtendedParts {
    double High;
    double Low;
};

constexpr ExtendedParts SplitExtended(Extended x) {
    const double high = static_cast<double>(x);
    return {high, static_cast<double>(x - high)};
}

// Through asm, so that the compiler cannot fold the sum back into an 80-bit
// constant; volatile, so that it cannot hoist the sum out of a loop either,
// where it would wait in an 80-bit stack slot for each use.
[[gnu::always_inline]] inline Extended LoadExtended(const ExtendedParts& parts) {
    Extended x;
    asm volatile("fldl %1\n\tfaddl %2" : "=t"(x) : "m"(parts.High), "m"(parts.Low));
    return x;
}

}  // namespace zevlon
