// GCC's quadruple-precision type with the free functions the Taylor series
// integrator asks of its number type.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Declared here, as the numeric core does, so that compilers which do not
// search GCC's private include directory build this as well.
extern "C" __float128 expq(__float128 x) noexcept;
extern "C" __float128 expm1q(__float128 x) noexcept;
extern "C" __float128 logq(__float128 x) noexcept;

namespace zevlon::study {

using Quadruple = __float128;

inline Quadruple Exp(Quadruple x) { return expq(x); }
inline Quadruple Expm1(Quadruple x) { return expm1q(x); }
inline Quadruple Log(Quadruple x) { return logq(x); }
// The conversion rounds to nearest, as the default rounding mode says.
inline double ToDouble(Quadruple x) { return static_cast<double>(x); }

// log2|x| to double's precision over the whole quadruple range, beyond
// double's own; -infinity for 0, +infinity for an infinity or a NaN.
inline double Log2Size(Quadruple x) {
    unsigned __int128 bits;
    static_assert(sizeof bits == sizeof x);
    std::memcpy(&bits, &x, sizeof x);
    const int biased = static_cast<int>((bits >> 112) & 0x7fff);
    const auto fraction = static_cast<std::uint64_t>(bits >> 60) & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7fff) return std::numeric_limits<double>::infinity();
    if (biased == 0) {
        if (x == 0) return -std::numeric_limits<double>::infinity();
        return Log2Size(x * 0x1p+200) - 200;  // subnormal
    }
    // 1.fraction as a double, exactly: 52 bits of the 112.
    const double significand = 1 + std::ldexp(static_cast<double>(fraction), -52);
    return (biased - 16383) + std::log2(significand);
}

}  // namespace zevlon::study
