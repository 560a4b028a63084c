// A number of MPFR's with 256 bits, as the Taylor series integrator and the
// closed forms need it: the higher working precision the quadruple-precision
// results are checked against.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <limits>
#include <utility>

#include "study/quadruple.h"

namespace zevlon::study::testing {

// Wraps one mpfr_t as a value type, so that templated numeric code can compute with it through
// plain operators and free functions. Each constructor initialises the number at kBits before
// setting it and the destructor clears it, so an object owns its storage and copies never share
// it. Arithmetic writes into a fresh result, rounded to nearest.
class Mp {
public:
    static constexpr mpfr_prec_t kBits = 256;

    // mpfr_init2 leaves a NaN, so the zero has to be set explicitly.
    Mp() { mpfr_init2(x_, kBits), mpfr_set_zero(x_, 1); }
    Mp(int value) { mpfr_init2(x_, kBits), mpfr_set_si(x_, value, MPFR_RNDN); }
    // Exact, as 53 bits fit in 256: Mp(0.1) is the double nearest 0.1, not the decimal 0.1.
    Mp(double value) { mpfr_init2(x_, kBits), mpfr_set_d(x_, value, MPFR_RNDN); }
    Mp(long double value) { mpfr_init2(x_, kBits), mpfr_set_ld(x_, value, MPFR_RNDN); }
    // Exactly: the three doubles of a quadruple's 113 bits.
    static Mp FromQuadruple(Quadruple value) {
        // Each cast takes the leading 53 bits of what remains, and 3 * 53 = 159 bits cover the
        // 113.
        const double high = static_cast<double>(value);
        const double middle = static_cast<double>(value - high);
        const double low = static_cast<double>(value - high - middle);
        return Mp(high) + Mp(middle) + Mp(low);
    }
    Mp(const Mp& other) { mpfr_init2(x_, kBits), mpfr_set(x_, other.x_, MPFR_RNDN); }
    Mp& operator=(const Mp& other) {
        // The target is already initialised at the same precision, so setting it is enough, also
        // for self-assignment.
        mpfr_set(x_, other.x_, MPFR_RNDN);
        return *this;
    }
    ~Mp() { mpfr_clear(x_); }

    friend Mp operator+(const Mp& a, const Mp& b) { return Apply(mpfr_add, a, b); }
    friend Mp operator-(const Mp& a, const Mp& b) { return Apply(mpfr_sub, a, b); }
    friend Mp operator*(const Mp& a, const Mp& b) { return Apply(mpfr_mul, a, b); }
    friend Mp operator/(const Mp& a, const Mp& b) { return Apply(mpfr_div, a, b); }
    // Comparisons with a NaN are false.
    friend bool operator<(const Mp& a, const Mp& b) { return mpfr_less_p(a.x_, b.x_); }
    friend bool operator>(const Mp& a, const Mp& b) { return mpfr_greater_p(a.x_, b.x_); }
    friend bool operator==(const Mp& a, const Mp& b) { return mpfr_equal_p(a.x_, b.x_); }
    friend Mp Exp(const Mp& a) {
        Mp result;
        mpfr_exp(result.x_, a.x_, MPFR_RNDN);
        return result;
    }
    friend Mp Expm1(const Mp& a) {
        Mp result;
        mpfr_expm1(result.x_, a.x_, MPFR_RNDN);
        return result;
    }
    friend Mp Log(const Mp& a) {
        Mp result;
        mpfr_log(result.x_, a.x_, MPFR_RNDN);
        return result;
    }
    friend Mp Abs(const Mp& a) {
        Mp result;
        mpfr_abs(result.x_, a.x_, MPFR_RNDN);
        return result;
    }
    friend double ToDouble(const Mp& a) { return mpfr_get_d(a.x_, MPFR_RNDN); }
    friend double Log2Size(const Mp& a) {
        if (mpfr_zero_p(a.x_)) return -std::numeric_limits<double>::infinity();
        // Infinities and NaN count as infinitely large.
        if (!mpfr_number_p(a.x_)) return std::numeric_limits<double>::infinity();
        long exponent = 0;
        // Keeping the exponent apart lets sizes beyond double's range through: 8 is 0.5 * 2^4,
        // giving 4 - 1 = 3.
        const double significand = mpfr_get_d_2exp(&exponent, a.x_, MPFR_RNDN);
        return static_cast<double>(exponent) + std::log2(std::fabs(significand));
    }

private:
    template <class Operation>
    static Mp Apply(Operation operation, const Mp& a, const Mp& b) {
        Mp result;
        operation(result.x_, a.x_, b.x_, MPFR_RNDN);
        return result;
    }

    mpfr_t x_;
};

}  // namespace zevlon::study::testing
