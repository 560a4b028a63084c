// The arithmetic model: formulas are evaluated in the x87 80-bit extended type
// and rounded to double wherever a value is stored. Storing a value beyond the
// double range is the overflow fault; storing one below it is silent (gradual
// underflow to a denormal or zero).
#pragma once

#include <cfloat>
#include <cmath>

#include "platform/math_errors.h"

namespace zevlon {

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the x87 80-bit extended type (64-bit mantissa)");
static_assert(DBL_MANT_DIG == 53, "double must be IEEE 754 binary64");

using Extended = long double;

// Rounds an extended value to double as a store does, raising the overflow
// fault when the rounded value does not fit.
inline double StoreDouble(Extended x) {
    const double d = static_cast<double>(x);
    if (!(std::fabs(d) <= DBL_MAX)) [[unlikely]] {
        RaiseOverflow();
    }
    return d;
}

}  // namespace zevlon
