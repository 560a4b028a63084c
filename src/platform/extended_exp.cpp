#include "platform/extended_exp.h"

#include <limits>

// GCC's quadruple-precision library, declared here so that compilers which
// do not search GCC's private include directory build this file as well.
extern "C" __float128 expq(__float128 x) noexcept;

namespace zevlon::exp_detail {
namespace {

// The precise path's error in exp(r) 2^(j/512) is below 2^-81: t r
// is formed exactly, what remains are roundings of terms under 2^-19.
constexpr Extended kPreciseErrorBound = 0x1p-79L;

// Beyond these the result rounds to +infinity (exp(x) > LDBL_MAX + half a
// unit from x = 11356.5235) and to +0 (exp(x) < 2^-16446, half the smallest
// subnormal, below x = -11399.4999).
constexpr Extended kOverflowsBeyond = 11357;
constexpr Extended kUnderflowsBelow = -11400;

// exp in 113 bits, rounded to the extended type. Only a true value within
// 2^-112 of a rounding boundary could come out wrong.
Extended ExpThroughQuadruple(Extended x) {
    return static_cast<Extended>(expq(static_cast<__float128>(x)));
}

// x = rHigh + rLow with 32 bits each (Veltkamp's split), so that products
// with a 32-bit factor are exact.
struct Halves {
    Extended High;
    Extended Low;
};

Halves Split(Extended x) {
    constexpr Extended kSplitter = 0x100000001p0L;  // 2^32 + 1
    const Extended c = x * kSplitter;
    const Extended high = c - (c - x);
    return {high, x - high};
}

}  // namespace

// Same reduction and table as the fast path, but t r is carried exactly as
// a sum: t = High + Low with 32 bits each, r split the same way.
Extended ExpNearBoundary(Extended x) {
    const Reduction reduction = Reduce(x);
    const Extended r = reduction.R;
    const PowerOfTwoParts& parts = kPowersOfTwo[reduction.K & (kTableSize - 1)];
    const Extended high = parts.High;
    const Extended low = parts.Low;
    const Extended t = high + low;
    const Halves rHalves = Split(r);

    const Extended leading = high * rHalves.High;  // exact
    const Extended s = t + leading;
    const Extended sError = (t - s) + leading;  // exact: |t| > |leading|
    const Extended r2 = r * r;
    const Extended series = (t * r2) * SeriesBeyondLinear(r, r2);
    const Extended crossTerms = high * rHalves.Low + low * r;
    const Extended rest =
        sError + ((crossTerms + (t * reduction.RError + parts.Tail * (1 + r))) + series);
    const Extended y = s + rest;
    const Extended d = (s - y) + rest;
    if (NearRoundingBoundary(y, d, kPreciseErrorBound)) [[unlikely]] return ExpThroughQuadruple(x);
    return y * PowerOfTwo(reduction.K >> kTableBits);  // exact: the result is normal on the fast range
}

Extended ExpOutsideFastRange(Extended x) {
    if (x != x) return x;
    if (x > kOverflowsBeyond) return std::numeric_limits<Extended>::infinity();
    if (x < kUnderflowsBelow) return 0;
    return ExpThroughQuadruple(x);
}

}  // namespace zevlon::exp_detail
