// The reference solution against what is known of the true solution: closed
// forms, the energy law, and the same series at a far higher precision.
#include "study/reference_solution.h"

#include <gtest/gtest.h>

#include <cmath>

#include "multiprecision.h"
#include "numeric/number_text.h"
#include "study/taylor_series.h"

namespace zevlon::study {
namespace {

using testing::Mp;

struct Inputs {
    double Drag, RelDensity, ScaleHeight, InitialZ, InitialV, Duration;
};

ModelParams ParamsOf(const Inputs& in) {
    return {.Drag = in.Drag, .RelDensity = in.RelDensity, .ScaleHeight = in.ScaleHeight};
}
RunSettings SettingsOf(const Inputs& in) {
    return {.InitialZ = in.InitialZ, .InitialV = in.InitialV, .Duration = in.Duration};
}

const Mp kGravity(Gravity);

// |difference| / scale, as a power of two.
double Log2Error(const Mp& value, const Mp& truth, double scale) {
    return std::log2(std::fabs(ToDouble(value - truth)) / scale);
}

TEST(ReferenceSolution, DefaultsEndAtTheDoubleNearestTheTrueValue) {
    const ReferenceEnd end = ComputeReference(ParamsOf({0.1, 1.3, 2, 0, 0, 10}), SettingsOf({0.1, 1.3, 2, 0, 0, 10}));
    EXPECT_EQ(ShortestText(end.Z), "0.866007804021754");
}

// rho = 0: v = (v0 + g/k) e^(-kt) - g/k, z = z0 - (g/k) t + (v0 + g/k)(1 - e^(-kt))/k;
// k = 0 as well: free fall.
TEST(ReferenceSolution, MatchesTheClosedFormsWithoutBuoyancy) {
    const Inputs cases[] = {
        {0.1, 0, 2, 0, 0, 10},    {2, 0, 2, 5, -3, 7}, {0.5, 0, 2, -1, 20, -4},
        {1e-3, 0, 2, 100, 0, 50}, {0, 0, 2, 0, 0, 10}, {0, 0, 1, 3, 40, -8},
    };
    for (const Inputs& in : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "k " << in.Drag << " z0 " << in.InitialZ << " v0 " << in.InitialV << " T " << in.Duration);
        const ReferenceEnd end = ComputeReference(ParamsOf(in), SettingsOf(in));
        const Mp t(in.Duration), z0(in.InitialZ), v0(in.InitialV);
        Mp z, v;
        if (in.Drag == 0) {
            z = z0 + v0 * t - kGravity * t * t / Mp(2);
            v = v0 - kGravity * t;
        } else {
            const Mp k(in.Drag), terminal = kGravity / k, decay = Exp(Mp(0) - k * t);
            v = (v0 + terminal) * decay - terminal;
            z = z0 - terminal * t + (v0 + terminal) * (Mp(1) - decay) / k;
        }
        const double size = std::fabs(in.InitialZ) + std::fabs(in.InitialV * in.Duration) +
                            ToDouble(kGravity) * in.Duration * in.Duration + 1;
        EXPECT_LT(Log2Error(Mp::FromQuadruple(end.ExactZ), z, size), -100);
        EXPECT_LT(Log2Error(Mp::FromQuadruple(end.ExactV), v, size), -100);
        EXPECT_EQ(end.Z, ToDouble(z));
        EXPECT_EQ(end.V, ToDouble(v));
    }
}

// With k = 0 the energy v^2/2 + g z + rho g h e^(-z/h) is constant.
TEST(ReferenceSolution, KeepsTheEnergyWithoutDrag) {
    const Inputs cases[] = {
        {0, 1.3, 2, 0, 0, 10},
        {0, 50, 0.5, 0, 0, 20},
        {0, 2, 1, -3, 5, 30},
        {0, 0.7, 10, 4, -2, -15},
    };
    for (const Inputs& in : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "rho " << in.RelDensity << " h " << in.ScaleHeight << " T " << in.Duration);
        const ReferenceEnd end = ComputeReference(ParamsOf(in), SettingsOf(in));
        const Mp rho(in.RelDensity), h(in.ScaleHeight);
        const auto energy = [&](const Mp& z, const Mp& v) {
            return v * v / Mp(2) + kGravity * z + rho * kGravity * h * Exp(Mp(0) - z / h);
        };
        const Mp initial = energy(Mp(in.InitialZ), Mp(in.InitialV));
        const Mp final = energy(Mp::FromQuadruple(end.ExactZ), Mp::FromQuadruple(end.ExactV));
        EXPECT_LT(Log2Error(final, initial, std::fabs(ToDouble(initial)) + 1), -100);
    }
}

TaylorEnd<Mp> PreciseEnd(const Inputs& in) {
    const TaylorProblem<Mp> problem{
        .Drag = Mp(in.Drag),
        .BuoyancyFactor = Mp(in.RelDensity) * kGravity,
        .Gravity = kGravity,
        .MinusInverseScale = Mp(-1) / Mp(in.ScaleHeight),
        .InitialZ = Mp(in.InitialZ),
        .InitialV = Mp(in.InitialV),
        .Duration = Mp(in.Duration),
        .Equilibrium = in.RelDensity > 0 ? std::optional<Mp>(Mp(in.ScaleHeight) * Log(Mp(in.RelDensity))) : std::nullopt,
    };
    return IntegrateTaylor(problem, {.Order = 60, .Log2Tolerance = -230, .MaxSteps = 1000000});
}

// The same series with 256 bits and a tolerance of 2^-230 errs by far less
// than the quadruple one may: it stands for the true solution.
TEST(ReferenceSolution, AgreesWithTheSeriesAtAHigherPrecision) {
    const Inputs cases[] = {
        {0.1, 1.3, 2, 0, 0, 10}, {0.1, 1.3, 2, 0, 0, 100}, {0.5, 50, 0.5, 0, 0, 20},
        {3, 0.2, 0.1, 1, -4, 5}, {0.1, 1.3, 2, 0, 0, -3},  {0.02, 1e3, 1, 0, 0, 2},
    };
    for (const Inputs& in : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "k " << in.Drag << " rho " << in.RelDensity << " h " << in.ScaleHeight << " T " << in.Duration);
        const ReferenceEnd end = ComputeReference(ParamsOf(in), SettingsOf(in));
        const TaylorEnd<Mp> precise = PreciseEnd(in);
        ASSERT_EQ(precise.Status, TaylorStatus::Reached);
        const double size = std::fabs(ToDouble(precise.Z)) + std::fabs(ToDouble(precise.V)) + 1;
        EXPECT_LT(Log2Error(Mp::FromQuadruple(end.ExactZ), precise.Z, size), -100);
        EXPECT_LT(Log2Error(Mp::FromQuadruple(end.ExactV), precise.V, size), -100);
        EXPECT_EQ(end.Z, ToDouble(precise.Z));
        EXPECT_EQ(end.V, ToDouble(precise.V));
    }
}

TEST(ReferenceSolution, StartsWhereTheRunStartsForAZeroDuration) {
    const ReferenceEnd end = ComputeReference(ParamsOf({0.1, 1.3, 2, 0, 0, 0}), SettingsOf({0.1, 1.3, 2, 0.25, -7, 0}));
    EXPECT_EQ(end.Z, 0.25);
    EXPECT_EQ(end.V, -7);
    EXPECT_EQ(end.SeriesSteps, 0);
}

TEST(ReferenceSolution, SaysWhyItIsUnavailable) {
    struct Case {
        Inputs In;
        ReferenceFailure Failure;
    };
    const Case cases[] = {
        {{0.1, 1.3, 0, 0, 0, 10}, ReferenceFailure::ModelUndefined},
        {{0.1, 1.3, 1, -1e5, 0, 10}, ReferenceFailure::OutOfRange},  // e^(1e5) beyond every range
        {{0.1, 1.3, 2, 0, 0, 1e12}, ReferenceFailure::WorkBound},
    };
    for (const Case& c : cases) {
        try {
            ComputeReference(ParamsOf(c.In), SettingsOf(c.In));
            ADD_FAILURE() << "no failure for h " << c.In.ScaleHeight << " z0 " << c.In.InitialZ;
        } catch (const ReferenceUnavailable& failure) {
            EXPECT_EQ(failure.Failure(), c.Failure);
            EXPECT_EQ(std::string(failure.what()).rfind("эталон недоступен: ", 0), 0u) << failure.what();
        }
    }
}

}  // namespace
}  // namespace zevlon::study
