// The model's Taylor series: its coefficients against the closed form
// without buoyancy, v = (v0 + g/k) e^(-kt) - g/k, whose n-th normalised
// coefficient is (v0 + g/k) (-k)^n / n!, and the order a truncated series
// shows over fixed steps. With buoyancy the series is checked against the
// reference (study.AdaptiveAccuracy).
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/integer_root.h"
#include "simulation/taylor_method.h"

namespace zevlon {
namespace {

const ModelParams kLinearDrag{.Drag = 0.5, .RelDensity = 0, .ScaleHeight = 2};
constexpr double kV0 = 3;

TEST(TaylorSeries, CoefficientsOfTheLinearDrag) {
    TaylorSeries series(kLinearDrag);
    series.Expand(0, kV0, 12);
    // Summed at h the series is the solution there to its order's accuracy.
    double z = 0;
    double v = 0;
    series.Sum(0.25, z, v);
    const long double k = kLinearDrag.Drag;
    const long double amplitude = kV0 + Gravity / k;
    EXPECT_NEAR(v, static_cast<double>(amplitude * std::exp(-k * 0.25L) - Gravity / k), 1e-15);
    EXPECT_NEAR(z, static_cast<double>(-Gravity / k * 0.25L + amplitude * (1 - std::exp(-k * 0.25L)) / k), 1e-15);
}

// The global error of `steps` steps of a series of fixed `order` to t = 2.
double GlobalError(int order, int steps) {
    TaylorSeries series(kLinearDrag);
    double z = 0;
    double v = kV0;
    const double h = 2.0 / steps;
    for (int i = 0; i < steps; ++i) {
        series.Expand(z, v, order);
        series.Sum(h, z, v);
    }
    const long double k = kLinearDrag.Drag;
    return std::fabs(v - static_cast<double>((kV0 + Gravity / k) * std::exp(-k * 2.0L) - Gravity / k));
}

TEST(TaylorSeries, TruncatedSeriesShowsItsOrder) {
    for (int order : {2, 4}) {
        const double observed = std::log2(GlobalError(order, 16) / GlobalError(order, 32));
        EXPECT_NEAR(observed, order, 0.2) << "order " << order;
    }
}

TEST(TaylorSeries, OrderFollowsTheToleranceDigits) {
    EXPECT_EQ(TaylorOrder(1e-2), 18);   // the least order
    EXPECT_EQ(TaylorOrder(1e-12), 21);  // -ln(1e-12)/2 + 8 = 21.8
    EXPECT_EQ(TaylorOrder(1e-300), kMaxTaylorOrder);
}

TEST(IntegerRoot, InvertsThePowerOverTheWholeRange) {
    EXPECT_EQ(IntegerRoot(1024, 10), 2);
    EXPECT_EQ(IntegerRoot(0.5, 1), 0.5);
    for (int n : {2, 7, 30}) {
        for (double x : {4.9e-324, 1e-300, 0.5, 3.0, 1e10, 1.7e308}) {
            const long double y = IntegerRoot(x, n);
            EXPECT_NEAR(static_cast<double>(std::pow(y, static_cast<long double>(n)) / x), 1, 1e-13)
                << x << " root " << n;
        }
    }
}

}  // namespace
}  // namespace zevlon
