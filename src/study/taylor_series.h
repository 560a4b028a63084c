// A Taylor series integrator for the ball's equations, generic in the number
// type, so that the same algorithm runs in quadruple precision for the
// reference and at a higher working precision to check it.
//
// The system is integrated with a third variable w = exp(-z/h):
//   z' = v,   v' = rho*g*w - k*v - g,   w' = -v*w/h.
// Where rho > 0 the motion is written relative to the equilibrium
// z_e = h ln(rho), y = z - z_e: there rho*exp(-z/h) = exp(-y/h) exactly, so
//   y' = v,   v' = g*expm1(-y/h) - k*v,   w = exp(-y/h),
// and a ball coming to rest keeps the digits of its small distance and
// velocity, which rho*g*w - g, the difference of two nearly equal terms,
// loses. The normalised Taylor coefficients x_n = x^(n)(t)/n! follow from
//   z_{n+1} = v_n / (n+1)
//   v_{n+1} = (rho*g*w_n - k*v_n - [n = 0]*g) / (n+1)   (g*w_n for n > 0 and
//             g*expm1(-y/h) for n = 0 relative to the equilibrium)
//   w_{n+1} = -(1/h) * (v*w)_n / (n+1),   (v*w)_n = sum_{j=0..n} v_j w_{n-j}
// and one step of size s sums x(t+s) = sum_{n=0..N} x_n s^n by Horner's rule.
// w is recomputed from z (or y) by the exponential at the start of every
// step, so it never drifts away from exp(-z/h) by accumulated rounding.
//
// Scaling. The coefficients are computed as X_n = x_n sigma^n for a power of
// two sigma near the step (the step before, at first the duration), so that
// a violent start, whose x_n grow like R^-n for a tiny radius R, does not
// overflow: where a coefficient would, sigma shrinks and the step's
// coefficients are computed again, and where the step admitted is far from
// sigma, they are computed again at that scale, so that a high coefficient
// never underflows out of the error control's sight. A power of two scales
// exactly: the coefficients and sums carry the same roundings as unscaled.
//
// Error control (per step, per component). With the coefficient sizes
// a_n = |X_n| of a component x and the largest low-order term
// M_x(t) = max_{n <= N-2} a_n t^n (the size of the component, or of its
// change over the step), the step sigma*t is the largest for which the last
// two terms of each component are small against that component's own scale:
//   a_{N-1} t^{N-1} <= eps * M_x(t)   and   a_N t^N <= eps * M_x(t).
// Each component is held to its own size, so a velocity or a distance from
// the equilibrium that decays to 1E-164 keeps its relative accuracy. Each
// ratio of a last term to a term of M grows with t, so the condition holds
// exactly for t at most the least over i in {N-1, N} of the largest
// (eps c / a_i)^(1/(i-p)) over the terms c t^p of M, which is the step taken
// (or less, where the end time is nearer). For an analytic solution with
// radius of convergence R the coefficients fall like R^-n, so this step is
// about eps^(1/N) R: with N = 32 and eps = 2^-110 about R/11, where every
// term beyond N is less than a tenth of the one before, and the truncated
// tail is below eps/9 of the component. The sum itself carries a rounding of
// a few units of the working precision (2^-113 in quadruple) of the terms. A
// run of S steps thus errs by about S * 2^-108 of each component's size over
// the run in the worst case, and far less in practice as the errors do not
// all add up alike; the tests bound it against closed forms, the energy law,
// this same algorithm at 256 bits with eps = 2^-230, and values computed
// independently.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

// The quadruple-precision overloads, visible where the template is defined;
// another number type brings its own, found by argument-dependent lookup.
#include "study/quadruple.h"

namespace zevlon::study {

struct TaylorControl {
    int Order = 32;               // N: the series is summed up to s^N
    double Log2Tolerance = -110;  // log2(eps)
    std::int64_t MaxSteps = 0;    // the work bound
    // Polled before every step; true ends the integration as Cancelled.
    const std::atomic<bool>* Cancel = nullptr;
};

// What the integrator needs of the model, in its number type.
template <class Real>
struct TaylorProblem {
    Real Drag;               // k
    Real BuoyancyFactor;     // rho * g
    Real Gravity;            // g
    Real MinusInverseScale;  // -1 / h
    Real InitialZ;
    Real InitialV;
    Real Duration;  // T, of either sign
    // h ln(rho), given where rho > 0: the motion is then integrated relative
    // to it, and BuoyancyFactor is not used.
    std::optional<Real> Equilibrium = std::nullopt;
};

enum class TaylorStatus {
    Reached,     // the end time was reached
    OutOfRange,  // a coefficient or the state left the range of the numbers
    WorkBound,   // MaxSteps steps did not reach the end time
    Cancelled,   // the caller no longer needs the result
};

template <class Real>
struct TaylorEnd {
    TaylorStatus Status = TaylorStatus::Reached;
    Real Z{};
    Real V{};
    std::int64_t Steps = 0;
};

namespace taylor_detail {

// The powers of two the coefficients are scaled by, as exponents: those
// double represents, as the step is formed from a double.
inline constexpr int kMinLog2Scale = -1074;
inline constexpr int kMaxLog2Scale = 1023;
// A scaled coefficient beyond 2^kLog2CoefficientLimit is taken as too large
// for its scale: the products of two of them must stay in quadruple's range
// (2^16383).
inline constexpr double kLog2CoefficientLimit = 8000;
// How far the admitted step may lie from the scale (as a power of two)
// before the coefficients are computed again at the step's own scale.
inline constexpr double kLog2ScaleSlack = 16;
// Recomputations of one step's coefficients before giving up on a scale.
inline constexpr int kMaxRescales = 64;

// log2 of the coefficients' sizes; -infinity for a zero one. The step is
// chosen in double arithmetic: it need not be precise, only safe. False when
// a coefficient is infinite or not a number.
template <class Real>
bool Log2Sizes(const std::vector<Real>& coefficients, std::vector<double>& log2Sizes) {
    for (std::size_t n = 0; n < coefficients.size(); ++n) {
        log2Sizes[n] = Log2Size(coefficients[n]);
        if (!(log2Sizes[n] < std::numeric_limits<double>::infinity())) return false;
    }
    return true;
}

// How many powers of two the scale must shrink by for the coefficients to
// stay within the limit: 0 when they do; at least one when a coefficient is
// not finite, judged by the last one that is.
inline int Log2Overshoot(const std::vector<double>& log2Sizes) {
    double overshoot = 0;
    for (std::size_t n = 1; n < log2Sizes.size(); ++n) {
        if (!(log2Sizes[n] < std::numeric_limits<double>::infinity())) {
            const double base = std::max(0.0, log2Sizes[0]);
            const double last = n > 1 ? log2Sizes[n - 1] : kLog2CoefficientLimit;
            return std::max(overshoot, std::max(8.0, std::ceil(2 * (last - base) / static_cast<double>(n))));
        }
        if (log2Sizes[n] > kLog2CoefficientLimit)
            overshoot = std::max(overshoot, std::ceil((log2Sizes[n] - std::max(0.0, log2Sizes[0])) / n) + 1);
    }
    return static_cast<int>(overshoot);
}

// log2 of the largest step (in units of the scale) the error control admits
// for one component, whose last two terms must be small against its own
// largest low-order term; +infinity when its last two terms vanish.
inline double Log2StepFor(const std::vector<double>& own, int order, double log2Tolerance) {
    double log2Step = std::numeric_limits<double>::infinity();
    for (int i = order - 1; i <= order; ++i) {
        if (std::isinf(own[i])) continue;
        double best = -std::numeric_limits<double>::infinity();
        // A term c t^p bounds the step where eps c t^p >= a_i t^i, p < i.
        for (int n = 0; n <= order - 2; ++n)
            if (!std::isinf(own[n])) best = std::max(best, (log2Tolerance + own[n] - own[i]) / (i - n));
        log2Step = std::min(log2Step, best);
    }
    return log2Step;
}

// log2 of the longest step (in units of the scale) over which w, growing at
// most like exp(c t), stays below 2^log2Negligible; -infinity where it is not
// below it now. c is judged from its last two terms, as an exponential's
// a_N / a_{N-1} = c / N, and doubled for safety.
inline double Log2StepWhileNegligible(const std::vector<double>& w, int order, double log2Negligible) {
    if (!(w[0] < log2Negligible)) return -std::numeric_limits<double>::infinity();
    if (std::isinf(w[order]) || std::isinf(w[order - 1])) return std::numeric_limits<double>::infinity();
    const double log2Rate = 1 + std::log2(static_cast<double>(order)) + w[order] - w[order - 1];
    return std::log2((log2Negligible - w[0]) * std::numbers::ln2) - log2Rate;
}

template <class Real>
Real Horner(const std::vector<Real>& coefficients, const Real& step) {
    Real sum = coefficients.back();
    for (std::size_t n = coefficients.size() - 1; n-- > 0;) sum = sum * step + coefficients[n];
    return sum;
}

}  // namespace taylor_detail

// Sees each step before it is taken: visit(t, signedStep, scale, z, v), with
// the series' coefficients of z and v in s = (time - t) / scale, the step
// signedStep in s; z is measured from the problem's Equilibrium where it has
// one.
struct NoStepVisitor {
    template <class Real>
    void operator()(const Real&, const Real&, const Real&, const std::vector<Real>&, const std::vector<Real>&) const {}
};

// Needs, for Real: construction from int and double, + - * /, comparison,
// and the free functions Exp(Real), Expm1(Real) and Log2Size(Real) (log2|x|,
// -infinity for 0, +infinity for an infinity or a NaN).
template <class Real, class StepVisitor = NoStepVisitor>
TaylorEnd<Real> IntegrateTaylor(const TaylorProblem<Real>& problem, const TaylorControl& control,
                                StepVisitor&& visit = StepVisitor{}) {
    using namespace taylor_detail;
    const int order = control.Order;
    const std::size_t terms = static_cast<std::size_t>(order) + 1;
    // Everything the steps use is allocated here, once.
    std::vector<Real> z(terms), v(terms), w(terms), reciprocal(terms), scaledReciprocal(terms);
    std::vector<double> log2Z(terms), log2V(terms), log2W(terms);
    for (int n = 0; n < order; ++n) reciprocal[n] = Real(1) / Real(n + 1);

    const bool relative = problem.Equilibrium.has_value();
    const Real origin = relative ? *problem.Equilibrium : Real(0);
    // The state: z, or its distance from the equilibrium.
    Real position = relative ? problem.InitialZ - origin : problem.InitialZ;
    TaylorEnd<Real> end;
    end.V = problem.InitialV;
    const auto finish = [&](TaylorStatus status) {
        end.Status = status;
        end.Z = relative ? origin + position : position;
        return end;
    };
    const bool forward = !(problem.Duration < Real(0));
    const Real total = forward ? problem.Duration : Real(0) - problem.Duration;
    Real elapsed(0);  // |t|
    // Without buoyancy w feeds nothing back: it is left at 0, so that an
    // exponential beyond every range cannot spoil the velocity.
    const bool buoyant = relative || !(problem.BuoyancyFactor == Real(0));
    const Real& lift = relative ? problem.Gravity : problem.BuoyancyFactor;
    // w is computed again at every step: its own error never carries over,
    // only its terms' share in v's, lift * w_n. Its last terms are thus held
    // to its own size, unless w stays below eps times v over the lift for
    // the whole step: a w negligible beside v (e^-10000, a ball flung far
    // above the medium) no longer holds the steps to its own radius.
    const double log2WeightOfV = control.Log2Tolerance - Log2Size(lift);
    // The scale sigma = 2^log2Scale; at first the duration's.
    // Clamped before the conversion: a zero duration's log2 is -infinity.
    int log2Scale =
        static_cast<int>(std::clamp(std::floor(Log2Size(total)), double{kMinLog2Scale}, double{kMaxLog2Scale}));
    int scaledFor = log2Scale + 1;  // scaledReciprocal holds sigma/(n+1) for this exponent
    while (elapsed < total) {
        if (control.Cancel && control.Cancel->load(std::memory_order_relaxed)) return finish(TaylorStatus::Cancelled);
        if (end.Steps == control.MaxSteps) return finish(TaylorStatus::WorkBound);
        const Real remaining = total - elapsed;
        double log2Step = 0;  // in units of sigma
        for (int rescales = 0;; ++rescales) {
            if (rescales == kMaxRescales) return finish(TaylorStatus::WorkBound);
            log2Scale = std::min(log2Scale, kMaxLog2Scale);
            if (scaledFor != log2Scale) {
                const Real scale(std::ldexp(1.0, log2Scale));
                for (int n = 0; n < order; ++n) scaledReciprocal[n] = scale * reciprocal[n];
                scaledFor = log2Scale;
            }
            z[0] = position;
            v[0] = end.V;
            const Real exponent = position * problem.MinusInverseScale;
            // exp(-y/h) - 1 relative to the equilibrium: expm1 where the
            // difference would cancel, and w from it; elsewhere w itself,
            // which expm1 near -1 would lose.
            Real excess(0);
            if (relative && Real(-1) < exponent && exponent < Real(1)) {
                excess = Expm1(exponent);
                w[0] = excess + Real(1);
            } else {
                w[0] = buoyant ? Exp(exponent) : Real(0);
                excess = w[0] - Real(1);
            }
            for (int n = 0; n < order; ++n) {
                Real product = v[0] * w[n];
                for (int j = 1; j <= n; ++j) product = product + v[j] * w[n - j];
                z[n + 1] = v[n] * scaledReciprocal[n];
                Real acceleration = n == 0 && relative ? problem.Gravity * excess : lift * w[n];
                acceleration = acceleration - problem.Drag * v[n];
                if (n == 0 && !relative) acceleration = acceleration - problem.Gravity;
                v[n + 1] = acceleration * scaledReciprocal[n];
                w[n + 1] = product * problem.MinusInverseScale * scaledReciprocal[n];
            }
            const bool finite = Log2Sizes(z, log2Z) & Log2Sizes(v, log2V) & (!buoyant || Log2Sizes(w, log2W));
            if (!(log2Z[0] < std::numeric_limits<double>::infinity()) ||
                !(log2V[0] < std::numeric_limits<double>::infinity()) ||
                (buoyant && !(log2W[0] < std::numeric_limits<double>::infinity())))
                return finish(TaylorStatus::OutOfRange);
            int overshoot = std::max(Log2Overshoot(log2Z), Log2Overshoot(log2V));
            if (buoyant) overshoot = std::max(overshoot, Log2Overshoot(log2W));
            if (!finite && overshoot == 0) overshoot = 8;
            if (overshoot > 0) {
                // No scale the step can be formed at keeps them in range.
                if (log2Scale - overshoot < kMinLog2Scale) return finish(TaylorStatus::OutOfRange);
                log2Scale -= overshoot;
                continue;
            }
            log2Step = std::min(Log2StepFor(log2Z, order, control.Log2Tolerance),
                                Log2StepFor(log2V, order, control.Log2Tolerance));
            if (buoyant) {
                const double log2Negligible = log2WeightOfV + std::max(log2V[0], log2V[1]);
                log2Step = std::min(log2Step, std::max(Log2StepFor(log2W, order, control.Log2Tolerance),
                                                       Log2StepWhileNegligible(log2W, order, log2Negligible)));
            }
            // The step to be taken, no farther than the end, in units of sigma.
            const double log2Taken = std::min(log2Step, Log2Size(remaining) - log2Scale);
            if (std::isfinite(log2Taken) &&
                (log2Taken < -kLog2ScaleSlack || (log2Taken > kLog2ScaleSlack && log2Scale < kMaxLog2Scale))) {
                log2Scale += static_cast<int>(std::floor(log2Taken));
                // The step falls below the numbers' range.
                if (log2Scale < kMinLog2Scale) return finish(TaylorStatus::WorkBound);
                continue;
            }
            break;
        }
        const Real scale(std::ldexp(1.0, log2Scale));
        Real step = remaining;  // in time
        Real scaledStep = remaining / scale;
        // exp2 of a log2 beyond double's range is infinite, handled.
        if (const Real admitted(std::exp2(log2Step)); admitted * scale < remaining) {
            scaledStep = admitted;
            step = admitted * scale;
        }
        if (!(step > Real(0))) return finish(TaylorStatus::WorkBound);  // the step fell below the numbers' range
        const Real signedStep = forward ? scaledStep : Real(0) - scaledStep;
        visit(forward ? elapsed : Real(0) - elapsed, signedStep, scale, z, v);
        position = Horner(z, signedStep);
        end.V = Horner(v, signedStep);
        elapsed = step == remaining ? total : elapsed + step;
        ++end.Steps;
        if (std::isfinite(log2Step)) log2Scale += static_cast<int>(std::floor(log2Step));
    }
    return finish(TaylorStatus::Reached);
}

}  // namespace zevlon::study
