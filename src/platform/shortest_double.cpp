#include "platform/shortest_double.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/shortest_double_table.h"

namespace zevlon {
namespace {

using std::uint32_t;
using std::uint64_t;
__extension__ typedef unsigned __int128 Uint128;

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

// value = Digits * 10^Exponent.
struct Decimal {
    uint64_t Digits;
    int Exponent;
};

// The shortest decimal in the rounding interval of c * 2^q, the nearest to it
// among those (ties to an even last digit); trailing zeros left in. The
// interval's bounds are its own when c is even (reading rounds to even).
Decimal ShortestDecimal(uint64_t c, int q) {
    const uint64_t excludesBounds = c & 1;
    const uint64_t center = c << 2;
    const uint64_t upper = center + 2;
    uint64_t lower;
    int k;
    if (c != kHiddenBit || q == kMinBinaryExponent) {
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

    const uint64_t below = scaledCenter >> 2;
    const uint64_t belowByTen = below / 10 * 10;
    const bool lowerTenIn = scaledLower <= belowByTen << 2;
    const bool upperTenIn = (belowByTen + 10) << 2 <= scaledUpper;
    if (lowerTenIn != upperTenIn) return {lowerTenIn ? belowByTen : belowByTen + 10, k};

    const uint64_t above = below + 1;
    const bool belowIn = scaledLower <= below << 2;
    const bool aboveIn = above << 2 <= scaledUpper;
    if (belowIn != aboveIn) return {belowIn ? below : above, k};
    // Both are in: the nearer, an even one if the value is halfway.
    const uint64_t midpoint = (below << 2) + 2;
    const bool takeBelow = scaledCenter < midpoint || (scaledCenter == midpoint && (below & 1) == 0);
    return {takeBelow ? below : above, k};
}

Decimal WithoutTrailingZeros(Decimal decimal) {
    while (decimal.Digits % 10 == 0) {
        decimal.Digits /= 10;
        ++decimal.Exponent;
    }
    return decimal;
}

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

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void WritePair(char* out, uint32_t pair) { std::memcpy(out, kPairs + 2 * pair, 2); }

// Eight digits of x < 10^8, zeros in front.
void WriteEightDigits(char* out, uint32_t x) {
    const uint32_t high = x / 10000;
    const uint32_t low = x % 10000;
    WritePair(out, high / 100);
    WritePair(out + 2, high % 100);
    WritePair(out + 4, low / 100);
    WritePair(out + 6, low % 100);
}

// The `count` digits of `digits` (< 10^count) at out.
void WriteDigits(char* out, uint64_t digits, int count) {
    char* end = out + count;
    // Blocks of eight from the right first: they do not wait on each other.
    while (digits >= 100000000) {
        const uint64_t rest = digits / 100000000;
        end -= 8;
        WriteEightDigits(end, static_cast<uint32_t>(digits - rest * 100000000));
        digits = rest;
    }
    auto small = static_cast<uint32_t>(digits);
    while (small >= 100) {
        end -= 2;
        WritePair(end, small % 100);
        small /= 100;
    }
    if (small >= 10)
        WritePair(end - 2, small);
    else
        end[-1] = static_cast<char>('0' + small);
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
    const Decimal decimal = WithoutTrailingZeros(ShortestDecimal(c, q));

    const int count = DigitCount(decimal.Digits);
    const int e = decimal.Exponent;
    const int scientificExponent = count + e - 1;
    const int scientificLength =
        count + (count > 1 ? 1 : 0) + (scientificExponent <= -100 || scientificExponent >= 100 ? 5 : 4);
    const int plainLength = e >= 0 ? count + e : scientificExponent >= 0 ? count + 1 : 2 - e;

    if (plainLength > scientificLength) {
        // d.ddde+XX: the digits one place right, then the first one moved left.
        WriteDigits(out + 1, decimal.Digits, count);
        out[0] = out[1];
        if (count > 1) {
            out[1] = '.';
            out += count + 1;
        } else {
            out += 1;
        }
        return WriteExponent(out, scientificExponent);
    }
    if (e >= 0) {
        // An integer beyond 2^53 is written with all its own digits, not the
        // shortest ones padded with zeros: left to the library.
        if (q > 0) return std::to_chars(out, out + kMaxShortestDouble - 1, value < 0 ? -value : value).ptr;
        WriteDigits(out, decimal.Digits, count);
        if (e > 0) std::memset(out + count, '0', 8);  // plain only up to five zeros
        return out + count + e;
    }
    if (scientificExponent >= 0) {
        // ddd.ddd: the digits one place right, the integer part moved left.
        WriteDigits(out + 1, decimal.Digits, count);
        for (int i = 0; i <= scientificExponent; ++i) out[i] = out[i + 1];
        out[scientificExponent + 1] = '.';
        return out + count + 1;
    }
    // 0.000ddd: plain only up to three zeros after the point.
    std::memcpy(out, "0.000000", 8);
    out += 1 - scientificExponent;
    WriteDigits(out, decimal.Digits, count);
    return out + count;
}

}  // namespace zevlon
