// The reference solution against what is known of the true solution: closed
// forms, the energy law, and the same series at a far higher precision.
#include "study/reference_solution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "multiprecision.h"
#include "numeric/number_text.h"
#include "study/taylor_series.h"

namespace zevlon::study {
namespace {

using testing::Mp;

// The cases below fill this by position: k, rho, h, z0, v0, T. ParamsOf reads the first three and
// SettingsOf the last three, so one row describes a whole run.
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
    // The subtraction is done in 256 bits and only its result is rounded; two doubles would cancel
    // to nothing long before 2^-100. Equal values give minus infinity, which passes an EXPECT_LT,
    // while a NaN fails it.
    return std::log2(std::fabs(ToDouble(value - truth)) / scale);
}

TEST(ReferenceSolution, DefaultsEndAtTheDoubleNearestTheTrueValue) {
    const ReferenceEnd end = ComputeReference(ParamsOf({0.1, 1.3, 2, 0, 0, 10}), SettingsOf({0.1, 1.3, 2, 0, 0, 10}));
    EXPECT_EQ(ShortestText(end.Z), "0.866007804021754");
}

// rho = 0: v = (v0 + g/k) e^(-kt) - g/k, z = z0 - (g/k) t + (v0 + g/k)(1 - e^(-kt))/k;
// k = 0 as well: free fall.
TEST(ReferenceSolution, MatchesTheClosedFormsWithoutBuoyancy) {
    // With rho = 0 the scale height drops out of the closed forms. The negative durations check
    // that the series also runs backwards.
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
        // A branch of its own, because g/k does not exist for k = 0.
        if (in.Drag == 0) {
            z = z0 + v0 * t - kGravity * t * t / Mp(2);
            v = v0 - kGravity * t;
        } else {
            // The velocity tends to -terminal as decay goes to 0. Mp has no unary minus, hence
            // Mp(0) - k * t.
            const Mp k(in.Drag), terminal = kGravity / k, decay = Exp(Mp(0) - k * t);
            v = (v0 + terminal) * decay - terminal;
            z = z0 - terminal * t + (v0 + terminal) * (Mp(1) - decay) / k;
        }
        // The sum of the sizes of the terms that make up z, not z itself, which may be small
        // through cancellation; the 1 keeps the scale above zero. For the first case it is 100 g +
        // 1.
        const double size = std::fabs(in.InitialZ) + std::fabs(in.InitialV * in.Duration) +
                            ToDouble(kGravity) * in.Duration * in.Duration + 1;
        EXPECT_LT(Log2Error(Mp::FromQuadruple(end.ExactZ), z, size), -100);
        EXPECT_LT(Log2Error(Mp::FromQuadruple(end.ExactV), v, size), -100);
        // Beyond the error bound, the rounded result must be the very double nearest the true
        // value.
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
        // Its time derivative is v (v' + g - rho g e^(-z/h)), which vanishes because without drag
        // the bracket is the equation of motion. No closed form of the path is needed, so this
        // covers rho other than 0.
        const auto energy = [&](const Mp& z, const Mp& v) {
            return v * v / Mp(2) + kGravity * z + rho * kGravity * h * Exp(Mp(0) - z / h);
        };
        const Mp initial = energy(Mp(in.InitialZ), Mp(in.InitialV));
        const Mp final = energy(Mp::FromQuadruple(end.ExactZ), Mp::FromQuadruple(end.ExactV));
        // The added 1 keeps the scale useful if the initial energy is close to 0. For the first
        // case that energy is rho g h = 2.6 g.
        EXPECT_LT(Log2Error(final, initial, std::fabs(ToDouble(initial)) + 1), -100);
    }
}

// Relative to the equilibrium where there is one, as the reference is
// computed, or the equations as the model states them.
TaylorEnd<Mp> PreciseEnd(const Inputs& in, bool relativeToEquilibrium = true) {
    const TaylorProblem<Mp> problem{
        .Drag = Mp(in.Drag),
        .BuoyancyFactor = Mp(in.RelDensity) * kGravity,
        .Gravity = kGravity,
        .MinusInverseScale = Mp(-1) / Mp(in.ScaleHeight),
        .InitialZ = Mp(in.InitialZ),
        .InitialV = Mp(in.InitialV),
        .Duration = Mp(in.Duration),
        .Equilibrium = relativeToEquilibrium && in.RelDensity > 0
                           ? std::optional<Mp>(Mp(in.ScaleHeight) * Log(Mp(in.RelDensity)))
                           : std::nullopt,
    };
    return IntegrateTaylor(problem, {.Order = 60, .Log2Tolerance = -230, .MaxSteps = 1000000});
}

// The same series with 256 bits and a tolerance of 2^-230 errs by far less
// than the quadruple one may: it stands for the true solution.
TEST(ReferenceSolution, AgreesWithTheSeriesAtAHigherPrecision) {
    const Inputs cases[] = {
        {0.1, 1.3, 2, 0, 0, 10},
        {0.1, 1.3, 2, 0, 0, 100},
        {0.5, 50, 0.5, 0, 0, 20},
        {3, 0.2, 0.1, 1, -4, 5},
        {0.1, 1.3, 2, 0, 0, -3},
        {0.02, 1e3, 1, 0, 0, 2},
        // Flung far above the medium from below it, where exp(-z/h), though
        // negligible, would hold every step to its own radius.
        {16.388356871999722, 5.299011256569429, 0.058578124224169074, -3.1829766114735736, -1.5173911923557366,
         60.439400362238274},
        // Falling into the medium from where exp(-z/h) is 1E-216.
        {14.68850715965506, 27.754431627530106, 0.021531827793687314, 10.801052935661115, 3.6014561222510455,
         27.376365377731815},
    };
    for (const Inputs& in : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "k " << in.Drag << " rho " << in.RelDensity << " h " << in.ScaleHeight << " T " << in.Duration);
        const ReferenceEnd end = ComputeReference(ParamsOf(in), SettingsOf(in));
        const TaylorEnd<Mp> precise = PreciseEnd(in);
        ASSERT_EQ(precise.Status, TaylorStatus::Reached);
        // Each to its own size.
        EXPECT_LT(Log2Error(Mp::FromQuadruple(end.ExactZ), precise.Z, std::fabs(ToDouble(precise.Z))), -100);
        EXPECT_LT(Log2Error(Mp::FromQuadruple(end.ExactV), precise.V, std::fabs(ToDouble(precise.V))), -100);
        EXPECT_EQ(end.Z, ToDouble(precise.Z));
        EXPECT_EQ(end.V, ToDouble(precise.V));
    }
}

// Where the ball comes to rest, its end values far below the motion's size
// (at an equilibrium at z = 0, and away from 0 where only v is small), and a
// start whose acceleration is near 1E305. The truths were computed apart
// from this code, by scripts/reference_truths.py (the model's equations as
// stated, in mpmath at 256 bits, 720 for v = 1.6E-164), and agree with an
// outside 40-digit computation.
TEST(ReferenceSolution, EndsAtTheNearestDoublesOfTheTruthAlsoWhereTheBallComesToRest) {
    struct Case {
        Inputs In;
        double Z, V;
    };
    const Case cases[] = {
        {{2, 1, 2, 1, 0, 100}, -2.108992861931667e-44, -4.669189405793702e-44},
        {{1, 1, 2, 1, 0, 100}, -3.668227269312583e-23, -3.7253657442040667e-22},
        {{9.74223, 29.0114, 0.34825, 6.33942, 7.5407, 83.4575}, 1.1727976441681092, 1.6322236694212693e-164},
        {{16.4026, 0.819298, 0.0100171, 8.12496, 0.110778, 19.6066}, -0.001996482186046477, 1.8322251730676477e-22},
        {{0.1, 1.3, 1, -700, 0, 1}, 4.840119236944232e+152, 4.602146035715707e+152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "k " << c.In.Drag << " rho " << c.In.RelDensity << " h "
                                          << c.In.ScaleHeight << " z0 " << c.In.InitialZ << " T " << c.In.Duration);
        const ReferenceEnd end = ComputeReference(ParamsOf(c.In), SettingsOf(c.In));
        EXPECT_EQ(end.Z, c.Z);
        EXPECT_EQ(end.V, c.V);
    }
    // The first at 256 bits, as the model states the equations: with rho = 1
    // the equilibrium is 0 and 256 bits outlast the cancellation.
    const TaylorEnd<Mp> stated = PreciseEnd(cases[0].In, false);
    ASSERT_EQ(stated.Status, TaylorStatus::Reached);
    EXPECT_EQ(ToDouble(stated.Z), cases[0].Z);
    EXPECT_EQ(ToDouble(stated.V), cases[0].V);
}

TEST(ReferenceSolution, StartsWhereTheRunStartsForAZeroDuration) {
    // The two argument lists differ on purpose or not without effect: ParamsOf ignores the start
    // values, so 0.25 and -7 from the second list are what counts.
    const ReferenceEnd end = ComputeReference(ParamsOf({0.1, 1.3, 2, 0, 0, 0}), SettingsOf({0.1, 1.3, 2, 0.25, -7, 0}));
    EXPECT_EQ(end.Z, 0.25);
    EXPECT_EQ(end.V, -7);
    // No series step is taken, so the start values come back unchanged and can be compared
    // exactly.
    EXPECT_EQ(end.SeriesSteps, 0);
}

TEST(ReferenceSolution, SaysWhyItIsUnavailable) {
    struct Case {
        Inputs In;
        ReferenceFailure Failure;
    };
    // One case for each reason: a scale height of 0 has no inverse, a start far below 0 makes the
    // exponential overflow, and a duration of 1e12 needs more work than is allowed.
    const Case cases[] = {
        {{0.1, 1.3, 0, 0, 0, 10}, ReferenceFailure::ModelUndefined},
        {{0.1, 1.3, 1, -1e5, 0, 10}, ReferenceFailure::OutOfRange},  // e^(1e5) beyond every range
        {{0.1, 1.3, 2, 0, 0, 1e12}, ReferenceFailure::WorkBound},
    };
    for (const Case& c : cases) {
        try {
            ComputeReference(ParamsOf(c.In), SettingsOf(c.In));
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the other cases still run.
            ADD_FAILURE() << "no failure for h " << c.In.ScaleHeight << " z0 " << c.In.InitialZ;
        } catch (const ReferenceUnavailable& failure) {
            EXPECT_EQ(failure.Failure(), c.Failure);
            // rfind with position 0 can match only at the start, so a result of 0 means that the
            // message begins with this prefix.
            EXPECT_EQ(std::string(failure.what()).rfind("эталон недоступен: ", 0), 0u) << failure.what();
        }
    }
}

}  // namespace
}  // namespace zevlon::study
