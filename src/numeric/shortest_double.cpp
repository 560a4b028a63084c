#include "numeric/shortest_double.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

#include "numeric/read_back_digits.h"
#include "numeric/shortest_double_table.h"

namespace zevlon {
namespace {

using std::uint32_t;
using std::uint64_t;
__extension__ typedef unsigned __int128 Uint128;  // also the bytes of two words

using shortest_detail::DecimalDigits;
using shortest_detail::DigitsBothReadersReadBack;
using shortest_detail::FloorLog10OfPow2;
using shortest_detail::FloorLog10OfThreeQuartersPow2;
using shortest_detail::FloorLog2OfPow10;
using shortest_detail::kMinPowerOfTen;
using shortest_detail::kScaledPowersOfTen;
using shortest_detail::ScaledPowerOfTen;

constexpr int kMantissaBits = 52;
constexpr uint64_t kHiddenBit = uint64_t{1} << kMantissaBits;
constexpr int kExponentBias = 1075;  // value = significand * 2^(field - bias)
constexpr int kMinBinaryExponent = -1074;

// floor(g * cp / 2^128), its last bit set when the dropped fraction is more
// than the table's own excess can make: rounding to odd keeps every
// comparison below with multiples of four exact.
uint64_t RoundToOdd(const ScaledPowerOfTen& g, uint64_t cp) {
    const Uint128 low = static_cast<Uint128>(g.Low) * cp;
    const Uint128 whole = static_cast<Uint128>(g.High) * cp + (low >> 64);
    return static_cast<uint64_t>(whole >> 64) | (static_cast<uint64_t>(whole) > 1 ? 1 : 0);
}

// value = Digits * 10^Exponent; Digits has Count digits.
struct Decimal {
    uint64_t Digits;
    int Exponent;
    int Count;
};

constexpr auto kPowersOfTen = [] {
    std::array<uint64_t, 19> powers{};
    uint64_t power = 1;
    for (uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

int DigitCount(uint64_t digits) {
    // floor(log10 digits) is this or one less (1233 / 4096 is just above log10 2).
    const int estimate = (64 - std::countl_zero(digits | 1)) * 1233 >> 12;
    return estimate - (digits < kPowersOfTen[estimate] ? 1 : 0) + 1;
}

void RemoveTrailingZeros(Decimal& decimal) {
    while (decimal.Digits % 10 == 0) {
        decimal.Digits /= 10;
        ++decimal.Exponent;
    }
}

// The shortest decimal in the rounding interval of c * 2^q, the nearest to it
// among those (ties to an even last digit), without trailing zeros. The
// interval's bounds are its own when c is even (reading rounds to even).
// Three products round to odd; it serves the powers of two, whose interval
// is narrower below.
Decimal ShortestDecimal(uint64_t c, int q) {
    const uint64_t excludesBounds = c & 1;
    const uint64_t center = c << 2;
    const uint64_t upper = center + 2;
    uint64_t lower;
    int k;
    if (c != kHiddenBit || q == kMinBinaryExponent) [[likely]] {
        lower = center - 2;
        k = FloorLog10OfPow2(q);
    } else {  // a power of two: the next value down is half as far
        lower = center - 1;
        k = FloorLog10OfThreeQuartersPow2(q);
    }
    // The interval, its center and bounds times 4 * 10^-k: it is at least 10^k
    // wide and holds at most one multiple of 10^(k+1).
    const ScaledPowerOfTen& g = kScaledPowersOfTen[-k - kMinPowerOfTen];
    const int shift = q + FloorLog2OfPow10(-k) + 1;
    const uint64_t scaledCenter = RoundToOdd(g, center << shift);
    const uint64_t scaledLower = RoundToOdd(g, lower << shift) + excludesBounds;
    const uint64_t scaledUpper = RoundToOdd(g, upper << shift) - excludesBounds;

    // Which of the multiples of 10^k around the value, and of 10^(k+1), lie
    // in the interval.
    const uint64_t below = scaledCenter >> 2;
    const uint64_t belowTens = below / 10;
    const uint64_t lowerTenIn = scaledLower <= belowTens * 40;
    const uint64_t upperTenIn = belowTens * 40 + 40 <= scaledUpper;
    const uint64_t byTens = lowerTenIn ^ upperTenIn;  // then exactly one is in

    const uint64_t belowIn = scaledLower <= below << 2;
    const uint64_t aboveIn = (below << 2) + 4 <= scaledUpper;
    // Both in: the nearer, the even one if the value is halfway.
    const uint64_t midpoint = (below << 2) + 2;
    const uint64_t aboveNearer = (scaledCenter > midpoint) | ((scaledCenter == midpoint) & below);
    const uint64_t takeAbove = aboveIn & ((belowIn ^ 1) | aboveNearer);

    const uint64_t tensMask = 0 - byTens;
    Decimal decimal{((belowTens + upperTenIn) & tensMask) | ((below + takeAbove) & ~tensMask),
                    k + static_cast<int>(byTens), 0};
    RemoveTrailingZeros(decimal);
    decimal.Count = DigitCount(decimal.Digits);
    return decimal;
}

// The table's power 10^e rounded up instead: one less where it is exact
// (10^e 2^(127 - f) is an integer for 0 <= e <= 55).
ScaledPowerOfTen CeilingPowerOfTen(int e) {
    const ScaledPowerOfTen& g = kScaledPowersOfTen[e - kMinPowerOfTen];
    const uint64_t exact = static_cast<unsigned>(e) <= 55 ? 1 : 0;
    return {g.High - (g.Low < exact ? 1 : 0), g.Low - exact};
}

// The upper 128 of the 192 bits of x * g, and the lower 128.
Uint128 UpperProduct(uint64_t x, const ScaledPowerOfTen& g) {
    return static_cast<Uint128>(x) * g.High + static_cast<uint64_t>(static_cast<Uint128>(x) * g.Low >> 64);
}
Uint128 LowerProduct(uint64_t x, const ScaledPowerOfTen& g) {
    const Uint128 low = static_cast<Uint128>(x) * g.Low;
    return static_cast<Uint128>(x * g.High + static_cast<uint64_t>(low >> 64)) << 64 | static_cast<uint64_t>(low);
}

// Of x 2^(q-1) 10^e, from the lower 128 bits of x g with shift = q + f:
// the last bit of its integer part, and whether it is an integer.
struct Parity {
    bool Odd;
    bool Integer;
};
Parity ParityOf(uint64_t x, const ScaledPowerOfTen& g, int shift) {
    const Uint128 low = LowerProduct(x, g);
    const auto high = static_cast<uint64_t>(low >> 64);
    return {(high >> (64 - shift) & 1) != 0, (high << shift | static_cast<uint64_t>(low) >> (64 - shift)) == 0};
}

constexpr int kKappa = 2;  // the interval, scaled, is 10^kKappa to 10^(kKappa+1) wide

// The programs' reader may map a decimal to a neighbour of the value only if
// the significand is odd and the decimal lies within half an extended unit
// of an end of the interval (see read_back_digits.h): 2^(q-12), a 4096th of
// the interval's width (less for subnormals), under a quarter of a unit as
// NearestDecimal scales the interval. NearestDecimal tests that in whole
// units, which clears all but a few decimals in a thousand at once, inside
// the branch it takes for trailing zeros anyway; the rest come here, to be
// measured from the scaled upper bound in 64.64 fixed point, widened by a few
// units for the products' own errors. A decimal within that reach is read
// back, and other digits sought if it fails.
constexpr uint64_t kProductSlack = 64;

[[gnu::noinline, gnu::cold]] Decimal ReadBackNearAnEnd(Decimal decimal, uint64_t c, int q) {
    const int minusK = FloorLog10OfPow2(q) - kKappa;
    const ScaledPowerOfTen g = CeilingPowerOfTen(-minusK);
    const int shift = q + FloorLog2OfPow10(-minusK);  // 6 to 9
    const Uint128 upper = UpperProduct(((c << 1) | 1) << shift, g);
    // The decimal as scaled, below 2^53 10^3 < 10^19.
    const uint64_t scaledDecimal = decimal.Digits * kPowersOfTen[decimal.Exponent - minusK];
    const Uint128 belowUpper = upper - (static_cast<Uint128>(scaledDecimal) << 64);
    const Uint128 width = (static_cast<Uint128>(g.High) << 64 | g.Low) >> (63 - shift);
    const uint64_t reach = (g.High >> (11 - shift)) + kProductSlack;
    if (belowUpper > reach && belowUpper + reach < width) return decimal;

    const DecimalDigits digits = DigitsBothReadersReadBack(std::ldexp(static_cast<double>(c), q), decimal.Count);
    Decimal readBack{digits.Digits, digits.Exponent, 0};
    RemoveTrailingZeros(readBack);
    readBack.Count = DigitCount(readBack.Digits);
    return readBack;
}

// The same decimal as ShortestDecimal for an interval as wide below the
// value as above (every c but 2^52), from one product in most cases: the
// upper bound scaled by 10^(kKappa - k) gives the multiple of 10^(k+1) below
// it and its distance; only if that is not in the interval is the nearest
// multiple of 10^k taken, corrected by the parity of the value's own product.
Decimal NearestDecimal(uint64_t c, int q) {
    const uint64_t twoC = c << 1;
    const bool includesBounds = (c & 1) == 0;
    const int minusK = FloorLog10OfPow2(q) - kKappa;
    const ScaledPowerOfTen g = CeilingPowerOfTen(-minusK);
    const int shift = q + FloorLog2OfPow10(-minusK);
    // The interval's width and its upper bound, scaled.
    const auto width = static_cast<uint32_t>(g.High >> (63 - shift));
    const Uint128 upper = UpperProduct((twoC | 1) << shift, g);
    const auto upperInteger = static_cast<uint64_t>(upper >> 64);
    const bool upperIsInteger = static_cast<uint64_t>(upper) == 0;

    constexpr uint32_t kBigDivisor = 1000;
    constexpr uint32_t kSmallDivisor = 100;
    uint64_t significand = upperInteger / kBigDivisor;
    auto rest = static_cast<uint32_t>(upperInteger - significand * kBigDivisor);
    bool byBigDivisor;
    if (rest < width) {
        // Exactly on an upper bound that is not the interval's own.
        byBigDivisor = !(rest == 0 && upperIsInteger && !includesBounds);
        if (!byBigDivisor) {
            --significand;
            rest = kBigDivisor;
        }
    } else if (rest > width) {
        byBigDivisor = false;
    } else {  // as far as the lower bound: compare their fractions
        const Parity lower = ParityOf(twoC - 1, g, shift);
        byBigDivisor = lower.Odd || (lower.Integer && includesBounds);
    }
    if (byBigDivisor) {
        Decimal decimal{significand, minusK + kKappa + 1, 0};
        // `rest` units below the upper bound, the width less that above the
        // lower one: near an end if it is 0 or at least the width less 1.
        const bool mayLieNearAnEnd = ((c & 1) != 0) & (rest - 1 >= width - 2);
        if (decimal.Digits % 10 == 0 || c < kHiddenBit || mayLieNearAnEnd) [[unlikely]] {
            RemoveTrailingZeros(decimal);
            decimal.Count = DigitCount(decimal.Digits);
            if (mayLieNearAnEnd) return ReadBackNearAnEnd(decimal, c, q);
        } else {  // 10^14 < c 100 / 1000 <= significand < 10^16
            decimal.Count = 15 + (decimal.Digits >= kPowersOfTen[15] ? 1 : 0);
        }
        return decimal;
    }

    // The multiple of 10^k nearest the value: from the distance to the upper
    // bound, off by at most one, which the value's own parity settles.
    uint32_t distance = rest - width / 2 + kSmallDivisor / 2;
    const bool approximateParity = ((distance ^ (kSmallDivisor / 2)) & 1) != 0;
    const bool divisible = distance % kSmallDivisor == 0;
    significand = significand * 10 + distance / kSmallDivisor;
    if (divisible) {
        const Parity center = ParityOf(twoC, g, shift);
        if (center.Odd != approximateParity)
            --significand;
        else if (center.Integer && (significand & 1) != 0)  // halfway: to even
            --significand;
    }
    Decimal decimal{significand, minusK + kKappa, 0};
    // Within half a multiple of 10^k of the value, so at least half the width
    // less 50 units from either end: near one only if the width is under 101.
    const bool mayLieNearAnEnd = ((c & 1) != 0) & (width <= 101);
    if (decimal.Digits % 10 == 0 || c < kHiddenBit || mayLieNearAnEnd) [[unlikely]] {
        RemoveTrailingZeros(decimal);
        decimal.Count = DigitCount(decimal.Digits);
        if (mayLieNearAnEnd) return ReadBackNearAnEnd(decimal, c, q);
    } else {  // 10^15 < c 100 / 10 <= significand < 10^17
        decimal.Count = 16 + (decimal.Digits >= kPowersOfTen[16] ? 1 : 0);
    }
    return decimal;
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void WritePair(char* out, uint32_t pair) { std::memcpy(out, kPairs + 2 * pair, 2); }

// The eight digits of x < 10^8, zeros in front, one in each 16-bit lane:
// halves of four digits by a multiplication, then each half copied into four
// lanes and divided there by 1000, 100, 10 and 1 (multiplications keeping the
// high half, exact below 10^4), less ten times the lane before.
[[gnu::always_inline]] inline __m128i EightDigitLanes(uint32_t x) {
    const __m128i value = _mm_cvtsi32_si128(static_cast<int>(x));
    const __m128i high = _mm_srli_epi64(_mm_mul_epu32(value, _mm_set1_epi32(static_cast<int>(0xD1B71759))), 45);
    const __m128i low = _mm_sub_epi32(value, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
    const __m128i halves = _mm_slli_epi64(_mm_unpacklo_epi16(high, low), 2);  // times 4
    const __m128i pairs = _mm_unpacklo_epi16(halves, halves);
    const __m128i spread = _mm_unpacklo_epi32(pairs, pairs);
    // x 4 * 8389 / 2^25, 4 * 5243 / 2^21, 4 * 13108 / 2^19, 4 * 2^15 / 2^17
    const __m128i scaled =
        _mm_mulhi_epu16(spread, _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768));
    const __m128i leading =
        _mm_mulhi_epu16(scaled, _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768));
    return _mm_sub_epi16(leading, _mm_slli_epi64(_mm_mullo_epi16(leading, _mm_set1_epi16(10)), 16));
}

// The seventeen digits of 10^16 <= digits < 10^17: the first, and the other
// sixteen as characters in one register.
struct SeventeenDigits {
    char First;
    __m128i Rest;
};

[[gnu::always_inline]] inline SeventeenDigits DigitsOf(uint64_t digits) {
    // Both quotients straight from the digits, so they do not wait on each other.
    const uint64_t first = digits / 10000000000000000;
    const uint64_t firstNine = digits / 100000000;
    const __m128i lanes = _mm_packus_epi16(EightDigitLanes(static_cast<uint32_t>(firstNine - first * 100000000)),
                                           EightDigitLanes(static_cast<uint32_t>(digits - firstNine * 100000000)));
    return {static_cast<char>('0' + first), _mm_add_epi8(lanes, _mm_set1_epi8('0'))};
}

void StoreSixteen(char* out, __m128i characters) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), characters); }

void StoreDigits(char* out, const SeventeenDigits& digits) {
    *out = digits.First;
    StoreSixteen(out + 1, digits.Rest);
}

// "e+05", "e-324".
char* WriteExponent(char* out, int exponent) {
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    auto magnitude = static_cast<uint32_t>(exponent < 0 ? -exponent : exponent);
    if (magnitude >= 100) {
        *out++ = static_cast<char>('0' + magnitude / 100);
        magnitude %= 100;
    }
    WritePair(out, magnitude);
    return out + 2;
}

}  // namespace

char* WriteShortestDouble(char* out, double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    const auto field = static_cast<int>(bits >> kMantissaBits & 0x7FF);
    const uint64_t mantissa = bits & (kHiddenBit - 1);
    if (field == 0x7FF) return std::to_chars(out, out + kMaxShortestDouble, value).ptr;  // inf, nan
    if (bits >> 63) *out++ = '-';
    if (field == 0 && mantissa == 0) {
        *out = '0';
        return out + 1;
    }
    const uint64_t c = field == 0 ? mantissa : mantissa | kHiddenBit;
    const int q = (field == 0 ? 1 : field) - kExponentBias;
    const Decimal decimal = c != kHiddenBit || q == kMinBinaryExponent ? NearestDecimal(c, q) : ShortestDecimal(c, q);

    const int count = decimal.Count;
    const int e = decimal.Exponent;
    const int scientificExponent = count + e - 1;
    const int scientificLength =
        count + (count > 1 ? 1 : 0) + (scientificExponent <= -100 || scientificExponent >= 100 ? 5 : 4);
    const int plainLength = e >= 0 ? count + e : scientificExponent >= 0 ? count + 1 : 2 - e;
    // The digits are always written as seventeen, the shortest ones followed
    // by zeros: the same work whatever their number.
    const SeventeenDigits text = DigitsOf(decimal.Digits * kPowersOfTen[17 - count]);

    if (plainLength > scientificLength) {  // d.ddde+XX
        out[0] = text.First;
        out[1] = '.';
        StoreSixteen(out + 2, text.Rest);
        return WriteExponent(out + count + (count > 1 ? 1 : 0), scientificExponent);
    }
    if (e >= 0) {
        // An integer beyond 2^53 is written with all its own digits, not the
        // shortest ones padded with zeros: left to the library, told the
        // notation, which its own shorter digits may not have chosen where
        // both readers needed more.
        if (q > 0) {
            return std::to_chars(out, out + kMaxShortestDouble - 1, value < 0 ? -value : value,
                                 std::chars_format::fixed)
                .ptr;
        }
        StoreDigits(out, text);  // its zeros are the padding's
        return out + count + e;
    }
    if (scientificExponent >= 0) {
        // ddd.ddd: all digits, then those after the point again one place
        // further right, shifted out of the words in a register.
        StoreDigits(out, text);
        Uint128 afterFirst;
        std::memcpy(&afterFirst, &text.Rest, 16);
        const Uint128 fraction = afterFirst >> (8 * scientificExponent);
        std::memcpy(out + scientificExponent + 2, &fraction, 16);
        out[scientificExponent + 1] = '.';
        return out + count + 1;
    }
    // 0.000ddd: plain only up to three zeros after the point.
    std::memcpy(out, "0.000000", 8);
    out += 1 - scientificExponent;
    StoreDigits(out, text);
    return out + count;
}

}  // namespace zevlon
