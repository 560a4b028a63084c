#include "simulation/integer_root.h"

#include <cmath>

namespace zevlon {

double IntegerRoot(double x, int n) {
    if (!(x > 0) || std::isinf(x) || n == 1) return x;
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent);  // x = mantissa 2^exponent, mantissa in [0.5, 1)
    // exponent = n quotient + remainder with the remainder in [0, n).
    int quotient = exponent / n;
    int remainder = exponent % n;
    if (remainder < 0) {
        remainder += n;
        quotient -= 1;
    }
    const double a = std::ldexp(mantissa, remainder);  // in [0.5, 2^(n-1)), its root in [0.5, 2)
    // Newton's steps from above come down to the root without overshooting
    // (y^n is convex); from 2 they reach it in a few dozen at most, and stop
    // where rounding no longer lets them fall.
    double y = 2;
    for (int i = 0; i < 200; ++i) {
        double power = 1;  // y^(n-1)
        for (int j = 1; j < n; ++j) power *= y;
        const double next = ((n - 1) * y + a / power) / n;
        if (!(next < y)) break;
        y = next;
    }
    return std::ldexp(y, quotient);
}

}  // namespace zevlon
