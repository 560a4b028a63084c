// Writes tests/numeric/extended_exp_hard_cases.inc: arguments whose
// exponential lies within a tiny fraction of a unit of its extended result
// from a rounding boundary (the midpoint between two neighbouring results),
// each with the correctly rounded value. Everything is measured with MPFR.
//
// Build and run it once from the repository's root (takes about a minute):
//   g++ -O2 -std=c++20 scripts/generate_exp_hard_cases.cpp -lmpfr -lgmp -o /tmp/hard_cases
//   /tmp/hard_cases > tests/numeric/extended_exp_hard_cases.inc
//
// Three kinds of argument are searched:
// - tiny arguments, where exp(x) = 1 + x + x^2/2 + ... puts 1 + x exactly
//   on a midpoint and x^2/2 a fraction 2^-66 of a unit away;
// - the logarithms of the subnormal midpoints (k + 1/2) 2^-16445, whose
//   nearest arguments miss them by about 2^-51 (k + 1/2) of a unit;
// - random arguments in small windows of the model's range, at the edges of
//   the fast path, near the smallest normal result, in the subnormal range
//   and around the overflow threshold: the best of a quarter of a million
//   lie within about 2^-17 of a unit.
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr mpfr_prec_t kWide = 192;

struct Case {
    long double X;
    double Log2Distance;  // log2 of the distance to the boundary, in units of the result
};

// Distance of exp(x) from the nearest midpoint of the extended grid, in
// units of that grid, measured in kWide bits (the wide default exponent
// range of MPFR holds every value here).
double DistanceToMidpoint(long double x) {
    mpfr_t arg, value, frac;
    mpfr_inits2(kWide, arg, value, frac, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ld(arg, x, MPFR_RNDN);
    mpfr_exp(value, arg, MPFR_RNDN);
    // The unit of the result: 2^(e - 64) for a value in [2^(e-1), 2^e) that
    // is normal, 2^-16445 below the smallest normal number 2^-16382.
    const long exponent = mpfr_get_exp(value);
    if (exponent > 16384) {  // beyond the extended range: only 2^16384 (1 - 2^-65) is a boundary
        mpfr_clears(arg, value, frac, static_cast<mpfr_ptr>(nullptr));
        return 0;
    }
    const long unitExponent = exponent - 1 >= -16382 ? exponent - 64 : -16445;
    mpfr_mul_2si(value, value, -unitExponent, MPFR_RNDN);
    mpfr_frac(frac, value, MPFR_RNDN);
    mpfr_sub_d(frac, frac, 0.5, MPFR_RNDN);
    mpfr_abs(frac, frac, MPFR_RNDN);
    const double distance = mpfr_zero_p(frac) ? -1000 : std::log2(mpfr_get_d(frac, MPFR_RNDN));
    mpfr_clears(arg, value, frac, static_cast<mpfr_ptr>(nullptr));
    return distance;
}

// exp(x) correctly rounded to the extended format: 64 bits, its exponent
// range, its subnormals.
long double CorrectlyRounded(long double x) {
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    mpfr_t arg, value;
    mpfr_inits2(64, arg, value, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ld(arg, x, MPFR_RNDN);
    int inexact = mpfr_exp(value, arg, MPFR_RNDN);
    inexact = mpfr_subnormalize(value, inexact, MPFR_RNDN);
    const long double result = mpfr_get_ld(value, MPFR_RNDN);
    mpfr_clears(arg, value, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return result;
}

void TinyArguments(std::vector<Case>& cases) {
    for (int odd = 1; odd < 16; odd += 2) {
        for (long double x :
             {std::ldexp(static_cast<long double>(odd), -64), std::ldexp(static_cast<long double>(-odd), -65)}) {
            cases.push_back({x, DistanceToMidpoint(x)});
        }
    }
}

// The extended arguments on either side of log((k + 1/2) 2^-16445).
void SubnormalMidpoints(std::vector<Case>& cases) {
    std::vector<long> ks;
    for (long k = 0; k < 64; ++k) ks.push_back(k);
    for (long k = 64; k < (1L << 40); k = k * 3 / 2 + 1) ks.push_back(k);
    mpfr_t midpoint;
    mpfr_init2(midpoint, kWide);
    for (long k : ks) {
        mpfr_set_si(midpoint, 2 * k + 1, MPFR_RNDN);
        mpfr_mul_2si(midpoint, midpoint, -16446, MPFR_RNDN);
        if (mpfr_cmp_d(midpoint, 0) <= 0 || mpfr_get_exp(midpoint) - 1 >= -16382) break;
        mpfr_log(midpoint, midpoint, MPFR_RNDN);
        long double below = mpfr_get_ld(midpoint, MPFR_RNDD);
        long double above = mpfr_get_ld(midpoint, MPFR_RNDU);
        for (long double x : {std::nextafter(below, -INFINITY), below, above, std::nextafter(above, INFINITY)}) {
            const double distance = DistanceToMidpoint(x);
            if (distance < -20) cases.push_back({x, distance});
        }
    }
    mpfr_clear(midpoint);
}

// The `keep` closest among `count` random arguments within `width` of
// `center`. (Consecutive arguments would not do: near x = n ln 2 each step
// moves the value by almost a whole number of units.)
void RandomWindow(std::vector<Case>& cases, std::mt19937_64& random, long double center, long double width, int count,
                  std::size_t keep) {
    std::vector<Case> window;
    for (int i = 0; i < count; ++i) {
        const long double unit = static_cast<long double>(random() >> 11) * 0x1p-53L - 0.5L;
        const long double x = center + unit * width;
        window.push_back({x, DistanceToMidpoint(x)});
    }
    std::partial_sort(window.begin(), window.begin() + keep, window.end(),
                      [](const Case& a, const Case& b) { return a.Log2Distance < b.Log2Distance; });
    cases.insert(cases.end(), window.begin(), window.begin() + keep);
}

void Emit(const char* title, std::vector<Case> cases) {
    std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.X < b.X; });
    std::printf("// %s\n", title);
    for (const Case& c : cases) {
        std::printf("{%LaL, %LaL},  // 2^%.1f\n", c.X, CorrectlyRounded(c.X), c.Log2Distance);
    }
}

}  // namespace

int main() {
    std::printf("// Generated by scripts/generate_exp_hard_cases.cpp against MPFR; do not edit.\n");
    std::printf("// {x, exp(x) correctly rounded to the extended type}: the true value lies the\n");
    std::printf("// given fraction of a unit of the result from a rounding boundary.\n");
    std::vector<Case> tiny;
    TinyArguments(tiny);
    Emit("Tiny arguments: 1 + x on a midpoint.", tiny);

    std::vector<Case> subnormal;
    SubnormalMidpoints(subnormal);
    Emit("Subnormal results next to the midpoints (k + 1/2) 2^-16445.", subnormal);

    constexpr int kCount = 1 << 18;
    struct Region {
        const char* Title;
        long double Center;
        long double Width;
    };
    std::mt19937_64 random(2024);
    const Region regions[] = {
        {"Subnormal results of about 20 bits, near -11370.", -11370, 0x1p-20L},
        {"Subnormal results of about 60 bits, near -11358.", -11358, 0x1p-10L},
        {"Around the smallest normal result, exp(-11355.1371).", -11355.137111933024058873L, 0x1p-10L},
        {"Just below the fast path's lower end, -11355.", -11355 - 0x1p-12L, 0x1p-11L},
        {"Just above the fast path's upper end, 11355.", 11355 + 0x1p-12L, 0x1p-11L},
        {"Around the overflow threshold, 11356.5234.", 11356.523406294143949492L, 0x1p-10L},
    };
    for (const Region& region : regions) {
        std::vector<Case> cases;
        RandomWindow(cases, random, region.Center, region.Width, kCount, 12);
        Emit(region.Title, cases);
    }
    // The model's arguments, -z/H for heights of a few scale heights.
    std::vector<Case> model;
    std::uniform_real_distribution<double> center(-5, 1);
    for (int i = 0; i < 16; ++i) RandomWindow(model, random, center(random), 0x1p-4L, kCount / 4, 3);
    Emit("The model's range [-5, 1].", model);
    return 0;
}
