#include "simulation/integer_root.h"

#include <cmath>

#include "numeric/extended.h"
#include "numeric/extended_exp.h"

namespace zevlon {
namespace {

constexpr Extended kLn2 = 0.693147180559945309417232121458176568L;

// y^k by squaring: a handful of products where k - 1 of them in a row
// would make the step's chain long.
double Power(double y, int k) {
    double result = 1;
    while (k > 0) {
        if (k & 1) result *= y;
        y *= y;
        k >>= 1;
    }
    return result;
}

}  // namespace

double IntegerRoot(double x, int n) {
    if (!(x > 0) || std::isinf(x) || n == 1) return x;
    int exponent = 0;
    // x = m 2^e with m in [1, 2).
    const double m = 2 * std::frexp(x, &exponent);
    exponent -= 1;
    // e = n q + r with r in [0, n): the root is 2^q 2^(r/n) m^(1/n).
    int quotient = exponent / n;
    int remainder = exponent % n;
    if (remainder < 0) {
        remainder += n;
        quotient -= 1;
    }
    // m^(1/n) in [1, 2^(1/n)) by Newton's method from the tangent at 1,
    // which lies above the concave root, so the steps come down to it
    // quadratically without overshooting; six are enough for any n from
    // there. m = 1 stays 1 exactly.
    double y = 1 + (m - 1) / n;
    for (int i = 0; i < 6; ++i) y = ((n - 1) * y + m / Power(y, n - 1)) / n;
    // 2^(r/n) from the correctly rounded exponential, so the result is the
    // same on every machine; r = 0 gives 1 exactly.
    const Extended fraction = remainder == 0 ? 1 : ExtendedExp(static_cast<Extended>(remainder) * kLn2 / n);
    return std::ldexp(StoreDouble(static_cast<Extended>(y) * fraction), quotient);
}

}  // namespace zevlon
