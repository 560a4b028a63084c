// The exponential of the extended type, correctly rounded to nearest.
//
// A correctly rounded result is fixed by the argument alone, so every run
// gives the same bits on every x86-64 processor and with every C library
// (the library's expl rests on the processor's F2XM1, whose last bit is not
// specified and which is off by one unit in about one result in ten).
//
// Method: x = k ln2/512 + r with |r| <= ln2/1024, exp(x) = 2^(k/512) exp(r),
// 2^(k/512) = 2^(k div 512) * 2^(j/512) from a table, exp(r) from its series.
// The fast path carries about nine bits beyond the 64 of the result; when
// its value lies too close to a rounding boundary to decide, a path that
// carries about fifteen bits takes over, and beyond that the side of the
// boundary is decided in quadruple precision (113 bits) or, closer still, in
// pairs of quadruple numbers (about 205 bits). The decision to hand over is
// taken by comparing the computed distance to the boundary with a proven
// error bound, so the hand-over is rare (about 1 call in 500, and 1 in
// 30,000) but never skipped. Where the result is subnormal the same
// approximations are rounded once, to the coarser grid of the subnormals:
// rounding first to 64 bits would round twice.
#pragma once

#include <cstdint>

#include "numeric/extended.h"
#include "numeric/extended_exp_table.h"

namespace zevlon {

namespace exp_detail {

inline constexpr std::int32_t kTableSize = 1 << kTableBits;

// On this range the result is a normal number (exp(-11355.14) is the
// smallest), so scaling by 2^(k div 512) is exact, and |k| < 2^24, which
// keeps k * kStepHigh exact.
inline constexpr Extended kFastLowest = -11355;
inline constexpr Extended kFastHighest = 11355;

// The fast path's error in exp(r) 2^(j/512): the bound that decides the
// hand-over, about twice the sum of the budget written beside
// FastApproximation (2^-73.99).
inline constexpr Extended kFastErrorBound = 0x1p-73L;

inline constexpr ExtendedParts kStepLowParts = SplitExtended(kStepLow);
static_assert(static_cast<Extended>(kStepLowParts.High) + kStepLowParts.Low == kStepLow);

struct Reduction {
    std::int32_t K;
    Extended R;       // x - k ln2/512, rounded
    Extended RError;  // what the rounding of R left out
};

// The budget of the reduction, for |x| <= 11400 (|k| < 2^23.01), with
// `steps` the product x kTableStepsPerUnit or a caller's estimate of it
// within 2^-20:
//   kf: any integer will do, the rounding of `steps` only bounds |r|:
//     kTableStepsPerUnit is off by 2^-53 of itself, the product by 2^-64,
//     so |x 512/ln2 - kf| <= 1/2 + 2^-20 and |r| <= ln2/1024 (1 + 2^-19).
//   reduced = x - kf kStepHigh: exact; kf kStepHigh has 24 + 40 bits, and
//     the difference is below 2^-9.5 and a multiple of the unit of x (or of
//     2^-49, the product's, when that is larger), so it has at most 64 bits
//     (kf = 0 for |x| < 2^-11, where the difference is x).
//   low = kf kStepLow: |low| < 2^-28.4, rounding 2^-93. The table's split
//     of ln 2/512 is short by |kStepTail| < 2^-117.7, times k: 2^-94.
//   r = reduced - low: rounding e, |e| <= 2^-75.
//   RError = (reduced - r) - low recovers -e exactly when |reduced| >=
//     |low| (Fast2Sum); otherwise both are below 2^-27.4 and so is r, whose
//     rounding is then below 2^-92.
// So r + RError lies within 2^-92 + 2^-93 + 2^-94 < 2^-91 of x - k ln2/512.
[[gnu::always_inline]] inline Reduction ReduceBySteps(Extended x, Extended steps) {
    // Adding 1.5 * 2^63 leaves no fraction bits in the 64-bit mantissa.
    constexpr Extended kRounder = 0xCp60L;
    const Extended kf = (steps + kRounder) - kRounder;
    // kf is an integer, so the rounding mode of the store does not matter;
    // a cast would switch the rounding mode twice.
    std::int32_t k;
    asm("fistl %0" : "=m"(k) : "t"(kf));
    const Extended reduced = x - kf * kStepHigh;  // exact: both products and the difference fit
    const Extended low = kf * LoadExtended(kStepLowParts);
    const Extended r = reduced - low;
    return {k, r, (reduced - r) - low};
}

[[gnu::always_inline]] inline Reduction Reduce(Extended x) { return ReduceBySteps(x, x * kTableStepsPerUnit); }

// ln2/1024 (1 + 2^-19) < kReducedBound < 2^-10.52 = R of the budgets. A
// double, as every constant of the fast path: an 80-bit load costs eight
// times a 64-bit one.
inline constexpr double kReducedBound = 6.8e-4;

struct ScaleTables {
    Extended Coarse[512];  // 2^(64 (i - 256))
    double Fine[64];       // 2^i
};

constexpr ScaleTables MakeScaleTables() {
    ScaleTables tables{};
    tables.Coarse[256] = 1;
    for (int i = 257; i < 512; ++i) tables.Coarse[i] = tables.Coarse[i - 1] * 0x1p64L;
    for (int i = 255; i >= 0; --i) tables.Coarse[i] = tables.Coarse[i + 1] * 0x1p-64L;
    tables.Fine[0] = 1;
    for (int i = 1; i < 64; ++i) tables.Fine[i] = tables.Fine[i - 1] * 2;
    return tables;
}

inline constexpr ScaleTables kScales = MakeScaleTables();

// 2^m for -16384 <= m < 16384, exact (a subnormal below 2^-16382).
inline Extended PowerOfTwo(std::int32_t m) { return kScales.Coarse[(m >> 6) + 256] * kScales.Fine[m & 63]; }

// (exp(r) - 1 - r) / r^2 = 1/2! + r/3! + r^2/4! + r^3/5! + r^4/6!, grouped
// so that the longest chain from r is five operations. The terms left out
// are below 2^-64 of the sum for |r| <= ln2/1024.
inline Extended SeriesBeyondLinear(Extended r, Extended r2) {
    return (kSeries[0] + kSeries[1] * r) + r2 * ((kSeries[2] + kSeries[3] * r) + kSeries[4] * r2);
}

// True when y, the rounded sum whose exact value is y + d, may not be the
// rounding of the exact exp(r) 2^(j/512), which lies within `bound` of y + d.
inline bool NearRoundingBoundary(Extended y, Extended d, Extended bound) {
    // Half the spacing of the numbers around y: 2^-64 from 1 upwards, 2^-65
    // below 1.
    const bool upper = y > 1 || (y == 1 && d >= 0);
    const Extended half = upper ? 0x1p-64L : 0x1p-65L;
    return half - fabsl(d) <= bound;
}

// exp(x) = (Y + D) 2^(K / 512 - j / 512) up to the path's error bound, with
// j = K mod 512: Y is the rounded value of exp(r) 2^(j/512), D what its
// rounding left out.
struct Approximation {
    std::int32_t K;
    Extended Y;
    Extended D;
};

// The error budget of the fast path, in absolute terms on Y + D (which lies
// in [0.999, 1.999]; half a unit of Y is 2^-64 or 2^-65; a rounding to a
// result in [2^e, 2^(e+1)) is off by at most 2^(e-64)). Notation: |r| <= R =
// 2^-10.52 (k is the rounding of an estimate of x 512/ln2, so r exceeds
// ln2/1024 by at most 2^-19 of itself), t = High + Low in [1, 2), Tail <
// 2^-64, every rounding to nearest, half a unit of its result.
//   Reduction (see ReduceBySteps): r + RError = x - k ln2/512 within 2^-91;
//     times t exp(r): 2^-89.9.
//   t exp(r + RError) = t exp(r) + t RError + t RError r + ...: the third
//     term is left out, |t RError r| < 2 2^-75 R = 2^-84.5.
//   t = High + Low: exact (64 bits). Tail: the table's rounding 2^-118.
//   r2 = r r: |r2| < 2^-21.04, rounding 2^-86; in t r2 series: 2^-86.
//   series: truncation after r^4/6! leaves R^5/7! < 2^-64.9; the double
//     coefficients 1/6, 1/24, ... are off by 2^-56 r and less; the roundings
//     of c0 + c1 r (2^-65) and of the final sum (2^-65) dominate the rest
//     (2^-69 and below, times r2 or r): |error| < 1.2 2^-64 + 2^-65. Times
//     t r2 < 2^-20.04: 2^-83.5.
//   tr = t r: |tr| < 2^-9.52, rounding 2^-74. THE DOMINANT TERM.
//   s = t + tr: its rounding is recovered exactly by (t - s) + tr (Fast2Sum,
//     |t| >= |tr|; t - s exact by Sterbenz).
//   t RError (< 2^-74) and Tail (1 + r) (< 2^-63.9): roundings under 2^-127.
//   low = ((t - s) + tr) + (...): |low| < 2^-61.9, rounding 2^-126.
//   t r2 (< 2^-20.04): rounding 2^-85, times series (< 0.5003): 2^-86.
//   (t r2) series (< 2^-21): rounding 2^-86.
//   rest = low + (t r2) series (< 2^-20.9): rounding 2^-85.
//   y = s + rest, d = (s - y) + rest: exact (Fast2Sum, |s| > |rest|).
// Sum: 2^-74 + 2^-83.5 + 2^-84.5 + 2^-85 + 4 2^-86 + 2^-89 + ...
//    < 2^-74 (1 + 2^-9.5 + 2^-10.5 + 2^-11 + 2^-10 + 2^-15)
//    < 2^-73.99, so kFastErrorBound = 2^-73 holds with a factor 1.98.
[[gnu::always_inline]] inline Approximation FastApproximation(const Reduction& reduction) {
    const Extended r = reduction.R;
    const PowerOfTwoParts& parts = kPowersOfTwo[reduction.K & (kTableSize - 1)];
    const Extended t = static_cast<Extended>(parts.High) + parts.Low;  // exact

    // t exp(r) = t + t r + t r^2 series(r). The terms that do not wait for
    // the series are summed first, and few values are live at once: the x87
    // stack holds eight, and a spill to memory and back costs as much as
    // three operations.
    const Extended r2 = r * r;
    const Extended series = SeriesBeyondLinear(r, r2);
    const Extended tr = t * r;
    const Extended s = t + tr;
    const Extended low = ((t - s) + tr) + (t * reduction.RError + parts.Tail * (1 + r));
    const Extended rest = low + (t * r2) * series;
    const Extended y = s + rest;
    return {reduction.K, y, (s - y) + rest};
}

Extended ExpNearBoundary(Extended x);
Extended ExpOutsideFastRange(Extended x);

}  // namespace exp_detail

// Always inlined: a call would pass the argument through memory, an 80-bit
// store and load that cost as much as a quarter of the function.
[[gnu::always_inline]] inline Extended ExtendedExp(Extended x) {
    using namespace exp_detail;
    if (!(x >= kFastLowest && x <= kFastHighest)) [[unlikely]]
        return ExpOutsideFastRange(x);
    const Approximation approximation = FastApproximation(Reduce(x));
    if (NearRoundingBoundary(approximation.Y, approximation.D, kFastErrorBound)) [[unlikely]] {
        return ExpNearBoundary(x);
    }
    // exact: the result is normal on the fast range
    return approximation.Y * PowerOfTwo(approximation.K >> kTableBits);
}

// The same value, with the table index taken from `steps`, an estimate of
// x * exp_detail::kTableStepsPerUnit within 2^-20 that the caller has
// computed beside x (the quotient -z/h as z times -512/(h ln 2), say): the
// index then need not wait for x, which shortens the chain from the
// argument to the result by three operations. An estimate that misses is
// caught (the reduced argument comes out too large) and costs a slow call,
// never a wrong result.
[[gnu::always_inline]] inline Extended ExtendedExp(Extended x, Extended steps) {
    using namespace exp_detail;
    if (!(x >= kFastLowest && x <= kFastHighest)) [[unlikely]]
        return ExpOutsideFastRange(x);
    const Reduction reduction = ReduceBySteps(x, steps);
    // A missed estimate is tested together with the rounding boundary, in
    // one branch after the approximation: a branch in between would keep
    // RError across it in an 80-bit stack slot. (The approximation of a too
    // large r is only arithmetic: the table row is masked, and the scale is
    // read after the test.)
    const Approximation approximation = FastApproximation(reduction);
    const bool missed = !(fabsl(reduction.R) <= kReducedBound);
    if (missed | NearRoundingBoundary(approximation.Y, approximation.D, kFastErrorBound)) [[unlikely]] {
        return ExpNearBoundary(x);
    }
    // exact: the result is normal on the fast range
    return approximation.Y * PowerOfTwo(approximation.K >> kTableBits);
}

}  // namespace zevlon
