// A Taylor series method of variable order for the ball's model: with
// w = exp(-z/h) as a third variable the equations are polynomial,
//   z' = v,  v' = ρg·w - k·v - g,  w' = -(1/h)·v·w,
// so the normalised coefficients x_n = x^(n)(t)/n! follow from
//   z_{n+1} = v_n/(n+1),  v_{n+1} = (ρg·w_n - k·v_n - [n=0]·g)/(n+1),
//   w_{n+1} = -(1/h)·(Σ_j v_j w_{n-j})/(n+1).
// The order grows with the tolerance's digits and the step is where the
// last two terms fall below it (Jorba and Zou's rule): a tight tolerance
// costs more terms rather than many more steps.
//
// Working precision: IEEE double, each operation rounded once in the order
// written; w is the model's correctly rounded exponential at each step's
// start (so it never drifts from exp(-z/h)), and v_1 is the model's own
// acceleration. The step's roots are IntegerRoot's.
#pragma once

#include "simulation/model.h"
#include "simulation/step_size_controller.h"

namespace zevlon {

inline constexpr int kMaxTaylorOrder = 30;

// The order for a local tolerance eps: -ln(eps)/2 + 8, from 18 to
// kMaxTaylorOrder.
int TaylorOrder(double eps);

class TaylorSeries {
public:
    explicit TaylorSeries(const ModelParams& params);

    // The coefficients at (z, v) up to `order`. Throws the model's faults
    // (h = 0, an exponential beyond the double range).
    void Expand(double z, double v, int order);
    // The step (positive) at which the last two terms are below eps, times
    // a safety factor, at most `span` (the series of a polynomial solution,
    // no buoyancy and no drag, ends before them).
    double Step(double eps, double span) const;
    // The series summed at h (Horner's rule): the state one step on.
    void Sum(double h, double& z, double& v) const;
    int Order() const { return order_; }

private:
    const ModelParams& params_;
    ModelRates rates_;
    double buoyancy_;   // ρg rounded to double
    double perHeight_;  // 1/h
    int order_ = 0;
    double z_[kMaxTaylorOrder + 1] = {};
    double v_[kMaxTaylorOrder + 1] = {};
    double w_[kMaxTaylorOrder + 1] = {};
};

}  // namespace zevlon
