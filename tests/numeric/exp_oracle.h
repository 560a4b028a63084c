// exp correctly rounded to the extended type by MPFR, an oracle that shares
// nothing with the exponential's own paths: 64 bits, the extended exponent
// range (MPFR's exponents count from a mantissa in [1/2, 1)), and the
// subnormals rounded once, from the exact value, by mpfr_subnormalize.
#pragma once

#include <mpfr.h>

namespace zevlon::testing {

class ExtendedExpOracle {
public:
    ExtendedExpOracle() {
        mpfr_set_emin(-16444);  // the smallest subnormal, 2^-16445, is 1/2 2^-16444
        mpfr_set_emax(16384);
        mpfr_init2(argument_, 64);
        mpfr_init2(value_, 64);
    }
    ~ExtendedExpOracle() {
        mpfr_clear(argument_);
        mpfr_clear(value_);
    }
    ExtendedExpOracle(const ExtendedExpOracle&) = delete;
    ExtendedExpOracle& operator=(const ExtendedExpOracle&) = delete;

    long double operator()(long double x) {
        mpfr_set_ld(argument_, x, MPFR_RNDN);  // exact: 64 bits
        int inexact = mpfr_exp(value_, argument_, MPFR_RNDN);
        inexact = mpfr_subnormalize(value_, inexact, MPFR_RNDN);
        return mpfr_get_ld(value_, MPFR_RNDN);  // exact: the value is an extended number
    }

private:
    mpfr_t argument_;
    mpfr_t value_;
};

}  // namespace zevlon::testing
