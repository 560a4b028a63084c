// The Dormand–Prince 5(4) pair: its tableau against the order conditions
// (computed in extended precision, independent of how the step sums), and
// its order observed on the model without buoyancy, whose solution has a
// closed form: v = (v0 + g/k) e^(-kt) - g/k.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/dormand_prince.h"

namespace zevlon {
namespace {

using namespace dormand_prince;
using Real = long double;

// The conditions for order up to 5 of weights b, one a rooted tree of up
// to five nodes, written with c_i = sum_j a_ij.
Real Sum1(const double* b) {
    Real s = 0;
    for (int i = 0; i < kStages; ++i) s += b[i];
    return s;
}

// sum_i b_i f(i), for f built from c and A.
template <typename F>
Real Weighted(const double* b, F f) {
    Real s = 0;
    for (int i = 0; i < kStages; ++i) s += b[i] * f(i);
    return s;
}

Real C(int i) { return kC[i]; }
// (A g)_i for a function g of the stage.
template <typename G>
Real AOf(int i, G g) {
    Real s = 0;
    for (int j = 0; j < i; ++j) s += kA[i][j] * g(j);
    return s;
}

struct Condition {
    const char* Tree;
    int Order;
    Real Sum;
    Real Expected;
};

std::vector<Condition> Conditions(const double* b) {
    const auto c = [](int i) { return C(i); };
    const auto c2 = [](int i) { return C(i) * C(i); };
    const auto c3 = [](int i) { return C(i) * C(i) * C(i); };
    const auto ac = [&](int i) { return AOf(i, c); };
    const auto ac2 = [&](int i) { return AOf(i, c2); };
    const auto aac = [&](int i) { return AOf(i, ac); };
    return {
        {"1", 1, Sum1(b), 1},
        {"c", 2, Weighted(b, c), Real(1) / 2},
        {"c^2", 3, Weighted(b, c2), Real(1) / 3},
        {"Ac", 3, Weighted(b, ac), Real(1) / 6},
        {"c^3", 4, Weighted(b, c3), Real(1) / 4},
        {"c Ac", 4, Weighted(b, [&](int i) { return C(i) * ac(i); }), Real(1) / 8},
        {"Ac^2", 4, Weighted(b, ac2), Real(1) / 12},
        {"AAc", 4, Weighted(b, aac), Real(1) / 24},
        {"c^4", 5, Weighted(b, [&](int i) { return c2(i) * c2(i); }), Real(1) / 5},
        {"c^2 Ac", 5, Weighted(b, [&](int i) { return c2(i) * ac(i); }), Real(1) / 10},
        {"c Ac^2", 5, Weighted(b, [&](int i) { return C(i) * ac2(i); }), Real(1) / 15},
        {"c AAc", 5, Weighted(b, [&](int i) { return C(i) * aac(i); }), Real(1) / 30},
        {"(Ac)^2", 5, Weighted(b, [&](int i) { return ac(i) * ac(i); }), Real(1) / 20},
        {"Ac^3", 5, Weighted(b, [&](int i) { return AOf(i, c3); }), Real(1) / 20},
        {"A(c Ac)", 5, Weighted(b, [&](int i) { return AOf(i, [&](int j) { return C(j) * ac(j); }); }), Real(1) / 40},
        {"AAc^2", 5, Weighted(b, [&](int i) { return AOf(i, ac2); }), Real(1) / 60},
        {"AAAc", 5, Weighted(b, [&](int i) { return AOf(i, aac); }), Real(1) / 120},
    };
}

TEST(DormandPrince, TableauMeetsTheOrderConditions) {
    for (int i = 0; i < kStages; ++i) {
        EXPECT_NEAR(static_cast<double>(AOf(i, [](int) { return Real(1); })), kC[i], 1e-15) << "row " << i;
        // First same as last: the last stage is the fifth-order solution.
        EXPECT_EQ(kA[kStages - 1][i], kB[i]) << "weight " << i;
        EXPECT_NEAR(kE[i], static_cast<Real>(kB[i]) - kBHat[i], 1e-16) << "estimate weight " << i;
    }
    for (const Condition& condition : Conditions(kB)) {
        EXPECT_NEAR(static_cast<double>(condition.Sum - condition.Expected), 0, 1e-15) << "b, tree " << condition.Tree;
    }
    // The embedded weights are of order 4 and not of order 5, or the
    // estimate would measure nothing.
    bool failsOrderFive = false;
    for (const Condition& condition : Conditions(kBHat)) {
        const Real miss = std::fabs(condition.Sum - condition.Expected);
        if (condition.Order <= 4) {
            EXPECT_LT(static_cast<double>(miss), 1e-15) << "b^, tree " << condition.Tree;
        } else if (miss > 1e-6) {
            failsOrderFive = true;
        }
    }
    EXPECT_TRUE(failsOrderFive);
}

// Without buoyancy, from z = 0, v = v0, with drag k.
struct LinearDrag {
    double K = 1;
    double V0 = 5;
    Real Velocity(Real t) const { return (V0 + Gravity / K) * std::exp(-K * t) - Gravity / K; }
    Real Position(Real t) const { return -Gravity / K * t + (V0 + Gravity / K) * (1 - std::exp(-K * t)) / K; }
};

double GlobalError(int steps, double duration) {
    const LinearDrag exact;
    const ModelParams params{.Drag = exact.K, .RelDensity = 0, .ScaleHeight = 2};
    const ModelRates rates(params);
    RatedState state = Rated(rates, 0, exact.V0);
    const double h = duration / steps;
    for (int i = 0; i < steps; ++i) state = Step(rates, state, h).End;
    return static_cast<double>(
        std::fmax(std::fabs(state.Z - exact.Position(duration)), std::fabs(state.V - exact.Velocity(duration))));
}

TEST(DormandPrince, FifthOrderOnLinearDrag) {
    // Fine enough to be past the terms of higher order, coarse enough for
    // the error to stay far above the roundings.
    for (int steps = 32; steps <= 64; steps *= 2) {
        const double observed = std::log2(GlobalError(steps, 4) / GlobalError(2 * steps, 4));
        EXPECT_NEAR(observed, 5, 0.2) << "from " << steps << " to " << 2 * steps << " steps";
    }
}

TEST(DormandPrince, EstimateIsOfTheLocalErrorsOrder) {
    // One step's estimate falls as h^5 (the embedded solution's local error).
    const ModelParams params{.Drag = 1, .RelDensity = 0, .ScaleHeight = 2};
    const ModelRates rates(params);
    const RatedState start = Rated(rates, 0, 5);
    const double coarse = std::fabs(Step(rates, start, 0.2).ErrorV);
    const double fine = std::fabs(Step(rates, start, 0.1).ErrorV);
    EXPECT_NEAR(std::log2(coarse / fine), 5, 0.25);
}

}  // namespace
}  // namespace zevlon
