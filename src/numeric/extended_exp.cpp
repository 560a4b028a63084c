#include "numeric/extended_exp.h"

#include <cmath>
#include <cstring>
#include <limits>

// GCC's quadruple-precision library, declared here so that compilers which
// do not search GCC's private include directory build this file as well.
extern "C" __float128 expq(__float128 x) noexcept;

namespace zevlon::exp_detail {
namespace {

using Quadruple = __float128;

// The precise path's error in exp(r) 2^(j/512): the bound that decides the
// hand-over to quadruple precision, 7.5 times the sum of the budget written
// beside PreciseApproximation (2^-81.9).
constexpr Extended kPreciseErrorBound = 0x1p-79L;

// Beyond these the result rounds to +infinity (exp(x) > LDBL_MAX + half a
// unit from x = 11356.5235) and to +0 (exp(x) < 2^-16446, half the smallest
// subnormal, below x = -11399.4999).
constexpr Extended kOverflowsBeyond = 11357;
constexpr Extended kUnderflowsBelow = -11400;

// The smallest normal number is 2^kLowestNormalExponent; the subnormals are
// the multiples of 2^kSubnormalExponent below it.
constexpr std::int32_t kLowestNormalExponent = -16382;
constexpr std::int32_t kSubnormalExponent = -16445;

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

// Same reduction and table as the fast path, but t r is carried exactly as
// a sum: t = High + Low with 32 bits each, r split the same way.
//
// The error budget, in the notation of FastApproximation's:
//   Reduction: within 2^-91, times t: 2^-89.9; t RError r left out: 2^-84.5.
//   leading = High rHigh: exact (32 by 32 bits).
//   s = t + leading, sError = (t - s) + leading: exact (Fast2Sum).
//   High rLow: exact (32 by 32 bits). Low r (< 2^-41.5): rounding 2^-106.
//   crossTerms (< 2^-40.5): rounding 2^-105.
//   t RError + Tail (1 + r) (< 2^-62.9): roundings under 2^-127.
//   crossTerms + (...) (< 2^-40.4): rounding 2^-105.
//   r2, the series, t r2 and (t r2) series as in the fast path: 2^-86 for
//     r2, 2^-83.5 for the series, 2^-86 for t r2, 2^-86 for the product.
//   (...) + series (< 2^-20.9): rounding 2^-85.
//   sError + (...) (< 2^-20.9): rounding 2^-85.
//   y = s + rest, d = (s - y) + rest: exact (Fast2Sum).
// Sum: 2^-83.5 + 2^-84.5 + 2 2^-85 + 3 2^-86 + 2^-89.9 + 3 2^-105
//    < 2^-81.9, so kPreciseErrorBound = 2^-79 holds with a factor 7.5.
Approximation PreciseApproximation(Extended x) {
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
    const Extended rest = sError + ((crossTerms + (t * reduction.RError + parts.Tail * (1 + r))) + series);
    const Extended y = s + rest;
    return {reduction.K, y, (s - y) + rest};
}

// t exp(r) in quadruple precision, with an argument reduction of its own
// that is exact to 2^-120: k kStepHigh and k kStepLow are exact in 113 bits
// and kStepTail completes ln 2/512 to 2^-170. Its error is that of expq near
// 1 (documented as a unit or two, 2^-112) and of the roundings of t (whose
// table value is good to 2^-117) and of the product: below 2^-109.
Quadruple ScaledExpInQuadruple(Extended x, std::int32_t k) {
    const Quadruple kq = k;
    const Quadruple r =
        ((static_cast<Quadruple>(x) - kq * static_cast<Quadruple>(kStepHigh)) - kq * static_cast<Quadruple>(kStepLow)) -
        kq * static_cast<Quadruple>(kStepTail);
    const PowerOfTwoParts& parts = kPowersOfTwo[k & (kTableSize - 1)];
    const Quadruple t = (static_cast<Quadruple>(parts.High) + parts.Low) + parts.Tail;
    return t * expq(r);
}

// A value Hi + Lo carried in two quadruple numbers, |Lo| <= half a unit of
// Hi: 226 bits. The operations below lose at most a few units of 2^-220.
struct QuadruplePair {
    Quadruple Hi;
    Quadruple Lo;
};

QuadruplePair FastTwoSum(Quadruple a, Quadruple b) {  // |a| >= |b|
    const Quadruple s = a + b;
    return {s, b - (s - a)};
}

QuadruplePair TwoSum(Quadruple a, Quadruple b) {
    const Quadruple s = a + b;
    const Quadruple bPart = s - a;
    return {s, (a - (s - bPart)) + (b - bPart)};
}

QuadruplePair TwoProduct(Quadruple a, Quadruple b) {
    constexpr Quadruple kSplitter = static_cast<Quadruple>(0x1p57L) + 1;  // halves of 56 and 57 bits
    const auto split = [](Quadruple v) {
        const Quadruple c = v * kSplitter;
        const Quadruple high = c - (c - v);
        return QuadruplePair{high, v - high};
    };
    const Quadruple p = a * b;
    const QuadruplePair as = split(a);
    const QuadruplePair bs = split(b);
    return {p, ((as.Hi * bs.Hi - p) + as.Hi * bs.Lo + as.Lo * bs.Hi) + as.Lo * bs.Lo};
}

QuadruplePair Add(QuadruplePair a, QuadruplePair b) {
    const QuadruplePair s = TwoSum(a.Hi, b.Hi);
    return FastTwoSum(s.Hi, s.Lo + (a.Lo + b.Lo));
}

QuadruplePair Multiply(QuadruplePair a, QuadruplePair b) {
    const QuadruplePair p = TwoProduct(a.Hi, b.Hi);
    return FastTwoSum(p.Hi, p.Lo + (a.Hi * b.Lo + a.Lo * b.Hi));
}

QuadruplePair DivideBySmall(QuadruplePair a, int n) {
    const Quadruple q = a.Hi / n;
    const QuadruplePair back = TwoProduct(q, n);
    return FastTwoSum(q, (((a.Hi - back.Hi) - back.Lo) + a.Lo) / n);
}

// ln 2 = kLn2[0] + kLn2[1] + kLn2[2] to 2^-330; the first has 98 bits, so
// its product with an exponent below 2^15 is exact. Each is the sum of two
// extended numbers.
const Quadruple kLn2[3] = {
    static_cast<Quadruple>(0xB17217F7D1CF79ABp-64L) + static_cast<Quadruple>(0x3278ECE60p-98L),
    static_cast<Quadruple>(0xFCBDABD03CD0C99Cp-166L) + static_cast<Quadruple>(0x14C5B16C5068Cp-215L),
    static_cast<Quadruple>(-0xA4745505D4184789p-280L) + static_cast<Quadruple>(-0x1BF2428A6CF55p-329L),
};

// exp(x) / 2^m for exp(x) / 2^m in [0.99, 2.01], to 2^-205: x - m ln 2 in
// pairs (exact to 2^-215), divided by 2^12, its series to the 14th power
// (the first term left out is below 2^-227), and squared back twelve times,
// which multiplies the relative error by 2^12.
QuadruplePair ScaledExpInPairs(Extended x, std::int32_t m) {
    const Quadruple mq = m;
    QuadruplePair reduced = {static_cast<Quadruple>(x) - mq * kLn2[0], 0};  // exact
    reduced = Add(reduced, TwoProduct(-mq, kLn2[1]));
    reduced = Add(reduced, {-mq * kLn2[2], 0});
    constexpr int kHalvings = 12;
    const Quadruple shrink = static_cast<Quadruple>(0x1p-12L);
    const QuadruplePair small = {reduced.Hi * shrink, reduced.Lo * shrink};  // exact
    // 1 + s (1 + s/2 (1 + s/3 (... (1 + s/14))))
    QuadruplePair sum = {1, 0};
    for (int n = 14; n >= 1; --n) sum = Add({1, 0}, Multiply(DivideBySmall(small, n), sum));
    for (int i = 0; i < kHalvings; ++i) sum = Multiply(sum, sum);
    return sum;
}

// Which side of `midpoint` (in the units of Y for the table index of k) the
// true exp(x) lies on: +1 above, -1 below, 0 closer than 2^-200 (a true value
// so close to a rounding boundary is not known; the tiny arguments, whose
// values come closest, stay 2^-131 away).
int SideOfMidpoint(Extended x, std::int32_t k, Quadruple midpoint) {
    constexpr Quadruple kQuadrupleUndecided = static_cast<Quadruple>(0x1p-100L);  // expq's error, with room
    const Quadruple gap = ScaledExpInQuadruple(x, k) - midpoint;
    if (gap > kQuadrupleUndecided) return 1;
    if (gap < -kQuadrupleUndecided) return -1;
    // Y's units are those of exp(x) / 2^m.
    const QuadruplePair value = ScaledExpInPairs(x, k >> kTableBits);
    const Quadruple pairGap = (value.Hi - midpoint) + value.Lo;
    constexpr Quadruple kPairUndecided = static_cast<Quadruple>(0x1p-200L);
    if (pairGap > kPairUndecided) return 1;
    if (pairGap < -kPairUndecided) return -1;
    return 0;
}

// 2^m y for -16448 <= m <= 16384 and y in [0.99, 2.01], rounded once: the
// first product is exact, the second rounds (to the grid of the subnormals,
// or to infinity) or is exact.
Extended Scale(Extended y, std::int32_t m) {
    if (m > 0) return (y * PowerOfTwo(m - 1)) * 2;
    return (y * PowerOfTwo(m + 128)) * 0x1p-128L;
}

// The inverse of Scale for a multiple of the smallest subnormal, m <= 0: exact.
Extended ScaleUp(Extended z, std::int32_t m) { return (z * 0x1p128L) * PowerOfTwo(-m - 128); }

// The rounding of 2^m (Y + D), when the true value (within `bound` of Y + D)
// is sure to round the same way; otherwise the two neighbours, in units of
// Y, of the rounding boundary in doubt.
struct Rounding {
    bool Decided;
    Extended Result;
    Extended Below;
    Extended Above;
};

Rounding RoundScaled(const Approximation& approximation, Extended bound) {
    const Extended y = approximation.Y;
    const Extended d = approximation.D;
    const std::int32_t m = approximation.K >> kTableBits;
    constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
    if (m > kLowestNormalExponent || y >= PowerOfTwo(kLowestNormalExponent - m)) {
        // A normal result: Y's own rounding is the result's.
        if (!NearRoundingBoundary(y, d, bound)) return {true, Scale(y, m), 0, 0};
        return d >= 0 ? Rounding{false, 0, y, std::nextafter(y, kInf)}
                      : Rounding{false, 0, std::nextafter(y, -kInf), y};
    }
    // A subnormal result. Its grid, in units of Y, is 2^(kSubnormalExponent
    // - m), at least two units of Y, so its midpoints are numbers of Y's
    // format. Rounding Y to the extended type and then to that grid would
    // round twice; Y itself is scaled and rounded once. When Y is not a
    // midpoint it lies a unit of Y or more from every one, and the true value
    // (within half a unit and the bound of Y) is on Y's side of each: Y's
    // rounding is the true value's. When it is one, D decides the side.
    const Extended z = Scale(y, m);
    const Extended half = PowerOfTwo(kSubnormalExponent - 1 - m);
    if (fabsl(y - ScaleUp(z, m)) != half) return {true, z, 0, 0};                      // the difference is exact
    if (fabsl(d) > bound) return {true, Scale(d > 0 ? y + half : y - half, m), 0, 0};  // exact: on the grid
    return {false, 0, y - half, y + half};
}

// The neighbour on the true value's side of an undecided boundary.
Extended Resolve(Extended x, std::int32_t k, const Rounding& rounding) {
    const std::int32_t m = k >> kTableBits;
    const Quadruple midpoint = (static_cast<Quadruple>(rounding.Below) + rounding.Above) / 2;  // exact
    const int side = SideOfMidpoint(x, k, midpoint);
    if (side != 0) return Scale(side > 0 ? rounding.Above : rounding.Below, m);
    // On the midpoint as far as can be seen: to even, as the processor would
    // (the significand's last bit is the parity of subnormals too).
    const Extended below = Scale(rounding.Below, m);
    const Extended above = Scale(rounding.Above, m);
    std::uint64_t significand;
    std::memcpy(&significand, &below, sizeof significand);
    return significand % 2 == 0 ? below : above;
}

// The fast path's approximation again, rounded with the care the edges of
// the range need (subnormal results, overflow), handing over as it does.
Extended ExpAtRangeEdges(Extended x) {
    const Approximation fast = FastApproximation(Reduce(x));
    const Rounding rounding = RoundScaled(fast, kFastErrorBound);
    if (rounding.Decided) return rounding.Result;
    const Rounding precise = RoundScaled(PreciseApproximation(x), kPreciseErrorBound);
    return precise.Decided ? precise.Result : Resolve(x, fast.K, precise);
}

}  // namespace

Extended ExpNearBoundary(Extended x) {
    const Approximation approximation = PreciseApproximation(x);
    const Rounding rounding = RoundScaled(approximation, kPreciseErrorBound);
    return rounding.Decided ? rounding.Result : Resolve(x, approximation.K, rounding);
}

Extended ExpOutsideFastRange(Extended x) {
    if (x != x) return x;
    if (x > kOverflowsBeyond) return std::numeric_limits<Extended>::infinity();
    if (x < kUnderflowsBelow) return 0;
    return ExpAtRangeEdges(x);
}

}  // namespace zevlon::exp_detail
