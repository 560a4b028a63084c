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
// carries about fifteen bits takes over, and beyond that, quadruple
// precision. The decision to hand over is taken by comparing the computed
// distance to the boundary with a proven error bound, so the hand-over is
// rare (about 1 call in 500, and 1 in 30,000) but never skipped.
#pragma once

#include <cstdint>

#include "platform/extended.h"
#include "platform/extended_exp_table.h"

namespace zevlon {

namespace exp_detail {

inline constexpr std::int32_t kTableSize = 1 << kTableBits;

// On this range the result is a normal number (exp(-11355.14) is the
// smallest), so scaling by 2^(k div 512) is exact, and |k| < 2^24, which
// keeps k * kStepHigh exact.
inline constexpr Extended kFastLowest = -11355;
inline constexpr Extended kFastHighest = 11355;

// The fast path's error in exp(r) 2^(j/512) is below 2^-73.9: the rounding
// of t r (|t r| < 2^-9.5, half a unit 2^-74) dominates, the rest adds under
// 2^-81.
inline constexpr Extended kFastErrorBound = 0x1p-73L;

struct Reduction {
    std::int32_t K;
    Extended R;       // x - k ln2/512, rounded
    Extended RError;  // what the rounding of R left out
};

inline Reduction Reduce(Extended x) {
    // Adding 1.5 * 2^63 leaves no fraction bits in the 64-bit mantissa.
    constexpr Extended kRounder = 0xCp60L;
    const Extended kf = (x * kTableStepsPerUnit + kRounder) - kRounder;
    // kf is an integer, so the rounding mode of the store does not matter;
    // a cast would switch the rounding mode twice.
    std::int32_t k;
    asm("fistl %0" : "=m"(k) : "t"(kf));
    const Extended reduced = x - kf * kStepHigh;  // exact: both products and the difference fit
    const Extended low = kf * kStepLow;
    const Extended r = reduced - low;
    return {k, r, (reduced - r) - low};
}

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

Extended ExpNearBoundary(Extended x);
Extended ExpOutsideFastRange(Extended x);

}  // namespace exp_detail

// Always inlined: a call would pass the argument through memory, an 80-bit
// store and load that cost as much as a quarter of the function.
[[gnu::always_inline]] inline Extended ExtendedExp(Extended x) {
    using namespace exp_detail;
    if (!(x >= kFastLowest && x <= kFastHighest)) [[unlikely]] return ExpOutsideFastRange(x);
    const Reduction reduction = Reduce(x);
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
    const Extended d = (s - y) + rest;
    if (NearRoundingBoundary(y, d, kFastErrorBound)) [[unlikely]] return ExpNearBoundary(x);
    return y * PowerOfTwo(reduction.K >> kTableBits);  // exact: the result is normal on the fast range
}

}  // namespace zevlon
