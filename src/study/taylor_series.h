// A Taylor series integrator for the ball's equations, generic in the number
// type, so that the same algorithm runs in quadruple precision for the
// reference and at a higher working precision to check it.
//
// The system is integrated with a third variable w = exp(-z/h):
//   z' = v,   v' = rho*g*w - k*v - g,   w' = -v*w/h.
// The normalised Taylor coefficients x_n = x^(n)(t)/n! follow from
//   z_{n+1} = v_n / (n+1)
//   v_{n+1} = (rho*g*w_n - k*v_n - [n = 0]*g) / (n+1)
//   w_{n+1} = -(1/h) * (v*w)_n / (n+1),   (v*w)_n = sum_{j=0..n} v_j w_{n-j}
// and one step of size s sums x(t+s) = sum_{n=0..N} x_n s^n by Horner's rule.
// w is recomputed from z by the exponential at the start of every step, so
// it never drifts away from exp(-z/h) by accumulated rounding.
//
// Error control (per step). With the coefficient sizes a_n = |x_n| of a
// component x and the largest low-order term M_x(s) = max_{n <= N-2} a_n s^n
// (the size of the component, or of its change over the step), the step is
// the largest s for which the last two terms of each component are small
// against its scale:
//   a_{N-1} s^{N-1} <= eps * S_x(s)   and   a_N s^N <= eps * S_x(s),
// where S_z = max(M_z, s M_v), S_v = max(M_v, M_z / s) and S_w = M_w. z and v
// share one scale because an error dv in v moves z by dv s over the step:
// a velocity at rest (near 0) is held to the accuracy its position needs,
// not to its own vanishing size. Each ratio of a last term to a term of S
// grows with s, so the condition holds exactly for s at most the least over
// i in {N-1, N} of the largest (eps c / a_i)^(1/(i-p)) over the terms c s^p
// of S, which is the step taken (or less, where the end time is nearer).
// For an analytic solution with radius of convergence R the coefficients
// fall like R^-n, so this s is about eps^(1/N) R: with N = 32 and
// eps = 2^-110 about R/11, where every term beyond N is less than a tenth of
// the one before, and the truncated tail is below eps/9 of the scale. The
// sum itself carries a rounding of a few units of the working precision
// (2^-113 in quadruple) of the scale. A run of S steps thus errs by about
// S * 2^-108 of the trajectory's size in the worst case, and far less in
// practice as the errors do not all add up alike; the tests bound it against
// closed forms, the energy law and this same algorithm at 256 bits with
// eps = 2^-230.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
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

// log2 of the largest step the error control admits for one component,
// whose last two terms must be small against the largest low-order term of
// its own or of `other` times s^shift; +infinity when its last two terms
// vanish.
inline double Log2StepFor(const std::vector<double>& own, const std::vector<double>* other, int shift, int order,
                          double log2Tolerance) {
    double log2Step = std::numeric_limits<double>::infinity();
    for (int i = order - 1; i <= order; ++i) {
        if (std::isinf(own[i])) continue;
        double best = -std::numeric_limits<double>::infinity();
        // A term c s^p bounds the step where eps c s^p >= a_i s^i, p < i.
        const auto admit = [&](double log2Size, int power) {
            if (!std::isinf(log2Size)) best = std::max(best, (log2Tolerance + log2Size - own[i]) / (i - power));
        };
        for (int n = 0; n <= order - 2; ++n) {
            admit(own[n], n);
            if (other) admit((*other)[n], n + shift);
        }
        log2Step = std::min(log2Step, best);
    }
    return log2Step;
}

template <class Real>
Real Horner(const std::vector<Real>& coefficients, const Real& step) {
    Real sum = coefficients.back();
    for (std::size_t n = coefficients.size() - 1; n-- > 0;) sum = sum * step + coefficients[n];
    return sum;
}

}  // namespace taylor_detail

// Sees each step before it is taken: visit(t, signedStep, z, v), with the
// series' coefficients of z and v about the time t.
struct NoStepVisitor {
    template <class Real>
    void operator()(const Real&, const Real&, const std::vector<Real>&, const std::vector<Real>&) const {}
};

// Needs, for Real: construction from int and double, + - * /, comparison,
// and the free functions Exp(Real) and Log2Size(Real) (log2|x|, -infinity
// for 0, +infinity for an infinity or a NaN).
template <class Real, class StepVisitor = NoStepVisitor>
TaylorEnd<Real> IntegrateTaylor(const TaylorProblem<Real>& problem, const TaylorControl& control,
                                StepVisitor&& visit = StepVisitor{}) {
    using namespace taylor_detail;
    const int order = control.Order;
    const std::size_t terms = static_cast<std::size_t>(order) + 1;
    // Everything the steps use is allocated here, once.
    std::vector<Real> z(terms), v(terms), w(terms), reciprocal(terms);
    std::vector<double> log2Z(terms), log2V(terms), log2W(terms);
    for (int n = 0; n < order; ++n) reciprocal[n] = Real(1) / Real(n + 1);

    TaylorEnd<Real> end;
    end.Z = problem.InitialZ;
    end.V = problem.InitialV;
    const bool forward = !(problem.Duration < Real(0));
    const Real total = forward ? problem.Duration : Real(0) - problem.Duration;
    Real elapsed(0);  // |t|
    // Without buoyancy w feeds nothing back: it is left at 0, so that an
    // exponential beyond every range cannot spoil the velocity.
    const bool buoyant = !(problem.BuoyancyFactor == Real(0));
    while (elapsed < total) {
        if (control.Cancel && control.Cancel->load(std::memory_order_relaxed)) {
            end.Status = TaylorStatus::Cancelled;
            return end;
        }
        if (end.Steps == control.MaxSteps) {
            end.Status = TaylorStatus::WorkBound;
            return end;
        }
        z[0] = end.Z;
        v[0] = end.V;
        w[0] = buoyant ? Exp(end.Z * problem.MinusInverseScale) : Real(0);
        for (int n = 0; n < order; ++n) {
            Real product = v[0] * w[n];
            for (int j = 1; j <= n; ++j) product = product + v[j] * w[n - j];
            z[n + 1] = v[n] * reciprocal[n];
            Real acceleration = problem.BuoyancyFactor * w[n] - problem.Drag * v[n];
            if (n == 0) acceleration = acceleration - problem.Gravity;
            v[n + 1] = acceleration * reciprocal[n];
            w[n + 1] = product * problem.MinusInverseScale * reciprocal[n];
        }
        if (!Log2Sizes(z, log2Z) || !Log2Sizes(v, log2V) || (buoyant && !Log2Sizes(w, log2W))) {
            end.Status = TaylorStatus::OutOfRange;
            return end;
        }
        // z against its own terms and s times v's, v against its own and z's
        // over s; w, which is never 0, against its own.
        double log2Step = std::min(Log2StepFor(log2Z, &log2V, 1, order, control.Log2Tolerance),
                                   Log2StepFor(log2V, &log2Z, -1, order, control.Log2Tolerance));
        if (buoyant) log2Step = std::min(log2Step, Log2StepFor(log2W, nullptr, 0, order, control.Log2Tolerance));
        const Real remaining = total - elapsed;
        Real step = remaining;
        // exp2 of a log2 beyond double's range is infinite or zero, both handled.
        if (const double admitted = std::exp2(log2Step); Real(admitted) < remaining) step = Real(admitted);
        if (!(step > Real(0))) {
            end.Status = TaylorStatus::WorkBound;  // the step fell below the numbers' range
            return end;
        }
        const Real signedStep = forward ? step : Real(0) - step;
        visit(forward ? elapsed : Real(0) - elapsed, signedStep, z, v);
        end.Z = Horner(z, signedStep);
        end.V = Horner(v, signedStep);
        elapsed = step == remaining ? total : elapsed + step;
        ++end.Steps;
    }
    return end;
}

}  // namespace zevlon::study
