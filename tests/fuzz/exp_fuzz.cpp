// The extended exponential against MPFR on arbitrary arguments: any
// difference is a result that is not correctly rounded.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exp_oracle.h"
#include "numeric/extended_exp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint64_t mantissa;
    std::uint16_t signAndExponent;
    if (size < sizeof mantissa + sizeof signAndExponent) return 0;
    std::memcpy(&mantissa, data, sizeof mantissa);
    std::memcpy(&signAndExponent, data + sizeof mantissa, sizeof signAndExponent);
    // Arguments beyond 2^15 in magnitude all overflow or underflow; fold the
    // exponent so that most inputs land where the result is a number.
    const int exponent = (signAndExponent & 0x7FFF) % 80 - 66;
    const bool negative = signAndExponent & 0x8000;
    // The explicit integer bit set: a normal number with a random mantissa.
    const long double unit = std::ldexp(static_cast<long double>(mantissa | (1ULL << 63)), -63);
    const long double x = (negative ? -1 : 1) * std::ldexp(unit, exponent);
    const long double got = zevlon::ExtendedExp(x);
    static zevlon::testing::ExtendedExpOracle oracle;
    const long double expected = oracle(x);
    // The same with the table index from an estimate that misses by 2^-20.
    const long double estimated = zevlon::ExtendedExp(x, x * zevlon::exp_detail::kTableStepsPerUnit + 0x1p-20L);
    if (!(got == expected) || !(estimated == expected)) {
        std::fprintf(stderr, "exp(%La) = %La (estimated index %La), expected %La\n", x, got, estimated, expected);
        std::abort();
    }
    return 0;
}
