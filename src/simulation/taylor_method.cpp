#include "simulation/taylor_method.h"

#include <cmath>

#include "simulation/integer_root.h"

namespace zevlon {
namespace {

// exp(-z/h) as the model's acceleration forms it, its faults in its order.
double DensityFactor(const ModelParams& params, double z) {
    if (params.ScaleHeight == 0) [[unlikely]] {
        if (z == 0) RaiseInvalidOp();
        RaiseZeroDivide();
    }
    return StoreDouble(ExtendedExp((-static_cast<Extended>(z)) / params.ScaleHeight));
}

// 1/(n+1) for the recurrences: a product where a division would take four
// times as long on the step's chain.
struct Reciprocals {
    double Of[kMaxTaylorOrder + 1];
    constexpr Reciprocals() : Of() {
        for (int n = 0; n <= kMaxTaylorOrder; ++n) Of[n] = 1.0 / (n + 1);
    }
};
constexpr Reciprocals kNext;

}  // namespace

int TaylorOrder(double eps) {
    int exponent = 0;
    std::frexp(eps, &exponent);
    // -ln(eps)/2 + 8 with ln(eps) from the binary exponent (ln 2 / 2 =
    // 0.3466): seven more terms than the usual rule, since a step's fixed
    // costs (the exponential, the roots, the acceleration) outweigh its
    // terms' here; from 18, the fastest on the study's inputs at every
    // tolerance (bench/study/adaptive_bench.cpp).
    const int order = static_cast<int>(-exponent * 0.3466) + 8;
    return order < 18 ? 18 : order > kMaxTaylorOrder ? kMaxTaylorOrder : order;
}

TaylorSeries::TaylorSeries(const ModelParams& params)
    : params_(params),
      rates_(params),
      buoyancy_(StoreDouble(Gravity * params.RelDensity)),
      perHeight_(params.ScaleHeight == 0 ? 0 : 1 / params.ScaleHeight) {}

void TaylorSeries::Expand(double z, double v, int order) {
    order_ = order;
    z_[0] = z;
    v_[0] = v;
    w_[0] = DensityFactor(params_, z);
    z_[1] = v;
    v_[1] = rates_.Acceleration(v, z);
    w_[1] = -perHeight_ * (v * w_[0]);
    for (int n = 1; n < order; ++n) {
        const double next = kNext.Of[n];
        z_[n + 1] = v_[n] * next;
        v_[n + 1] = (buoyancy_ * w_[n] - params_.Drag * v_[n]) * next;
        double product = 0;
        for (int j = 0; j <= n; ++j) product += v_[j] * w_[n - j];
        w_[n + 1] = -perHeight_ * product * next;
    }
}

double TaylorSeries::Step(double eps, double span) const {
    double step = INFINITY;
    for (int n = order_ - 1; n <= order_; ++n) {
        const double size = std::fmax(std::fabs(z_[n]), std::fabs(v_[n]));
        if (size > 0) step = std::fmin(step, IntegerRoot(eps / size, n));
    }
    return std::fmin(span, 0.9 * step);
}

void TaylorSeries::Sum(double h, double& z, double& v) const {
    double sumZ = z_[order_];
    double sumV = v_[order_];
    for (int n = order_ - 1; n >= 0; --n) {
        sumZ = sumZ * h + z_[n];
        sumV = sumV * h + v_[n];
    }
    z = sumZ;
    v = sumV;
}

}  // namespace zevlon
