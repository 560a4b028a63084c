// x^(1/n) from IEEE operations and the correctly rounded exponential, so a
// step size computed from it is the same on every machine (the C library's
// pow may differ in its last bit).
#pragma once

namespace zevlon {

// For x > 0 and n >= 1: within an ulp or two of x^(1/n); +inf for +inf,
// x itself for 0, a negative x or a NaN.
double IntegerRoot(double x, int n);

}  // namespace zevlon
