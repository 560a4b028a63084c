// The equilibrium and its type, the nullclines and the direction field,
// checked against the model's own rates rather than against their formulas.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>

#include "phase_plane/direction_field.h"
#include "phase_plane/equilibrium.h"
#include "phase_plane/nullclines.h"
#include "simulation/model.h"

namespace zevlon {
namespace {

constexpr double kG = 9.81;

ModelParams Params(double drag, double density, double scaleHeight) {
    return {.Drag = drag, .RelDensity = density, .ScaleHeight = scaleHeight};
}

// dv/dt without the faults, in double: what "the rate vanishes" is tested on.
double Accel(const ModelParams& p, double z, double v) {
    return p.RelDensity * kG * std::exp(-z / p.ScaleHeight) - p.Drag * v - kG;
}

// The size of the terms that cancel on the nullcline, for a relative check.
double AccelScale(const ModelParams& p, double z, double v) {
    return std::fabs(p.RelDensity * kG * std::exp(-z / p.ScaleHeight)) + std::fabs(p.Drag * v) + kG;
}

struct EquilibriumCase {
    const char* name;
    ModelParams params;
    std::optional<EquilibriumKind> kind;  // none: no equilibrium
    double z;
};

class EquilibriumTest : public testing::TestWithParam<EquilibriumCase> {};

TEST_P(EquilibriumTest, PositionAndType) {
    const EquilibriumCase& c = GetParam();
    const std::optional<Equilibrium> rest = FindEquilibrium(c.params);
    ASSERT_EQ(rest.has_value(), c.kind.has_value()) << c.name;
    if (!rest) return;
    EXPECT_EQ(rest->Kind, *c.kind) << c.name;
    EXPECT_NEAR(rest->Z, c.z, 1e-4 * std::max(1.0, std::fabs(c.z))) << c.name;
    EXPECT_EQ(rest->V, 0);
    // At rest the model's acceleration vanishes up to rounding.
    EXPECT_LE(std::fabs(Acceleration(c.params, 0, rest->Z)), 1e-12 * AccelScale(c.params, rest->Z, 0)) << c.name;
}

// 4g/h = 19.62 for h = 2: k = 4.43 is just below the node's bound, 4.43^2 = 19.6249 above it.
INSTANTIATE_TEST_SUITE_P(
    Table, EquilibriumTest,
    testing::Values(EquilibriumCase{"defaults", Params(0.1, 1.3, 2), EquilibriumKind::StableFocus, 0.524729},
                    EquilibriumCase{"no drag", Params(0, 1.3, 2), EquilibriumKind::Centre, 0.524729},
                    EquilibriumCase{"below critical", Params(4.42, 1.3, 2), EquilibriumKind::StableFocus, 0.524729},
                    EquilibriumCase{"above critical", Params(4.43, 1.3, 2), EquilibriumKind::StableNode, 0.524729},
                    EquilibriumCase{"pushing drag", Params(-0.1, 1.3, 2), EquilibriumKind::UnstableFocus, 0.524729},
                    EquilibriumCase{"strong pushing", Params(-5, 1.3, 2), EquilibriumKind::UnstableNode, 0.524729},
                    EquilibriumCase{"density rising", Params(0.1, 1.3, -2), EquilibriumKind::Saddle, -0.524729},
                    EquilibriumCase{"at the ground", Params(0.1, 1, 2), EquilibriumKind::StableFocus, 0},
                    EquilibriumCase{"sinks", Params(0.1, 0.5, 2), EquilibriumKind::StableFocus, -1.386294},
                    EquilibriumCase{"no medium", Params(0.1, 0, 2), std::nullopt, 0},
                    EquilibriumCase{"negative density", Params(0.1, -1, 2), std::nullopt, 0},
                    EquilibriumCase{"no scale height", Params(0.1, 1.3, 0), std::nullopt, 0},
                    EquilibriumCase{"beyond the range", Params(0.1, 1e300, DBL_MAX), std::nullopt, 0}),
    [](const testing::TestParamInfo<EquilibriumCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST(NullclinesTest, EveryPointLiesOnItsCurveInsideTheView) {
    struct Case {
        ModelParams params;
        PlaneView view;
    };
    const Case cases[] = {
        {Params(0.1, 1.3, 2), {.ZLo = -1, .ZHi = 2, .VLo = -3, .VHi = 3, .WidthPixels = 400, .HeightPixels = 250}},
        // Steep: leaves the band above and below, and enters it again.
        {Params(0.1, 1.3, 0.05),
         {.ZLo = -1, .ZHi = 1, .VLo = -200, .VHi = 50, .WidthPixels = 300, .HeightPixels = 200}},
        {Params(-2, 0.3, -1), {.ZLo = -5, .ZHi = 5, .VLo = -10, .VHi = 10, .WidthPixels = 500, .HeightPixels = 300}},
        // The exponential leaves the double range well inside the view.
        {Params(0.1, 1.3, 1),
         {.ZLo = -2000, .ZHi = 10, .VLo = -DBL_MAX, .VHi = DBL_MAX, .WidthPixels = 400, .HeightPixels = 250}},
    };
    for (const Case& c : cases) {
        const Nullclines lines = ComputeNullclines(c.params, c.view);
        ASSERT_FALSE(lines.VelocityRate.empty());
        for (const PlanePolyline& line : lines.VelocityRate) {
            ASSERT_GE(line.size(), 2u);
            for (const PlanePoint& p : line) {
                ASSERT_TRUE(std::isfinite(p.Z) && std::isfinite(p.V));
                EXPECT_GE(p.Z, c.view.ZLo);
                EXPECT_LE(p.Z, c.view.ZHi);
                // Either the rate vanishes, or the point is where rounding
                // the position moves the steep curve by more than that.
                const double slopeError = c.params.RelDensity * kG * std::exp(-p.Z / c.params.ScaleHeight) /
                                          std::fabs(c.params.ScaleHeight) * std::fabs(p.Z) * DBL_EPSILON;
                EXPECT_LE(std::fabs(Accel(c.params, p.Z, p.V)), 1e-12 * AccelScale(c.params, p.Z, p.V) + slopeError)
                    << p.Z << ", " << p.V;
            }
        }
        ASSERT_EQ(lines.PositionRate.size(), 1u);
        for (const PlanePoint& p : lines.PositionRate.front()) EXPECT_EQ(p.V, 0);
    }
}

TEST(NullclinesTest, StretchesOutsideTheViewAreLeftOut) {
    // The curve runs through v in [-9.8, ~60] over z in [-2, 2]; only the band
    // of velocities from 0 to 3 and as much again each side is followed.
    const PlaneView view{.ZLo = -2, .ZHi = 2, .VLo = 0, .VHi = 3, .WidthPixels = 400, .HeightPixels = 250};
    const Nullclines lines = ComputeNullclines(Params(0.1, 1.3, 0.5), view);
    ASSERT_EQ(lines.VelocityRate.size(), 1u);
    for (const PlanePoint& p : lines.VelocityRate.front()) {
        EXPECT_GE(p.V, -3 - 1e-9);
        EXPECT_LE(p.V, 6 + 1e-9);
    }
    EXPECT_NEAR(lines.VelocityRate.front().front().V, 6, 1e-9);
    EXPECT_NEAR(lines.VelocityRate.front().back().V, -3, 1e-9);
    // No v = 0 line where the view does not hold v = 0.
    EXPECT_TRUE(
        ComputeNullclines(Params(0.1, 1.3, 0.5), {.ZLo = -2, .ZHi = 2, .VLo = 1, .VHi = 3}).PositionRate.empty());
}

TEST(NullclinesTest, WithoutDragTheVelocityNullclineIsTheEquilibriumsVertical) {
    const PlaneView view{.ZLo = -1, .ZHi = 2, .VLo = -3, .VHi = 3, .WidthPixels = 400, .HeightPixels = 250};
    const Nullclines lines = ComputeNullclines(Params(0, 1.3, 2), view);
    ASSERT_EQ(lines.VelocityRate.size(), 1u);
    ASSERT_EQ(lines.VelocityRate.front().size(), 2u);
    for (const PlanePoint& p : lines.VelocityRate.front()) EXPECT_NEAR(p.Z, 0.524729, 1e-6);
    EXPECT_LE(lines.VelocityRate.front().front().V, view.VLo);
    EXPECT_GE(lines.VelocityRate.front().back().V, view.VHi);
    // Out of view, or no equilibrium at all (no medium: dv/dt = -g everywhere).
    EXPECT_TRUE(ComputeNullclines(Params(0, 1.3, 2), {.ZLo = 1, .ZHi = 2, .VLo = -3, .VHi = 3}).VelocityRate.empty());
    EXPECT_TRUE(ComputeNullclines(Params(0, 0, 2), view).VelocityRate.empty());
    EXPECT_TRUE(ComputeNullclines(Params(0.1, 1.3, 0), view).VelocityRate.empty());
}

TEST(DirectionFieldTest, ArrowsFollowTheRatesAtTheScreensLength) {
    // Unequal scales on the two axes: 400/3 pixels per unit of z, 250/6 of v.
    const PlaneView view{.ZLo = -1, .ZHi = 2, .VLo = -3, .VHi = 3, .WidthPixels = 400, .HeightPixels = 250};
    const double zScale = 400.0 / 3, vScale = 250.0 / 6;
    const double length = 0.7 * std::min(400.0 / 20, 250.0 / 15);
    for (const ModelParams& params : {Params(0.1, 1.3, 2), Params(0, 1.3, 2), Params(-1, 0.4, -3)}) {
        const std::vector<FieldArrow> arrows = ComputeDirectionField(params, view);
        ASSERT_EQ(arrows.size(), 300u);
        for (const FieldArrow& a : arrows) {
            const double z = (a.Tail.Z + a.Head.Z) / 2, v = (a.Tail.V + a.Head.V) / 2;
            const double dz = a.Head.Z - a.Tail.Z, dv = a.Head.V - a.Tail.V;
            const double rateZ = v, rateV = Accel(params, z, v);
            // Along the rates, not against them: parallel with a positive dot product.
            EXPECT_NEAR(dz * rateV - dv * rateZ, 0, 1e-9 * (std::fabs(dz * rateV) + std::fabs(dv * rateZ)));
            EXPECT_GT(dz * rateZ + dv * rateV, 0);
            EXPECT_NEAR(std::hypot(dz * zScale, dv * vScale), length, 1e-9 * length);
        }
    }
    // A cell's centre at the middle of the view: the first column's first row.
    const FieldArrow first = ComputeDirectionField(Params(0.1, 1.3, 2), view).front();
    EXPECT_NEAR((first.Tail.Z + first.Head.Z) / 2, -1 + 3.0 / 40, 1e-12);
    EXPECT_NEAR((first.Tail.V + first.Head.V) / 2, -3 + 6.0 / 30, 1e-12);
}

TEST(DirectionFieldTest, NoArrowWhereTheRatesVanish) {
    // One cell whose centre is the equilibrium of rho = 1: (0, 0).
    const PlaneView view{.ZLo = -1, .ZHi = 1, .VLo = -1, .VHi = 1, .WidthPixels = 100, .HeightPixels = 100};
    EXPECT_TRUE(ComputeDirectionField(Params(0.1, 1, 2), view, {.Columns = 1, .Rows = 1}).empty());
    EXPECT_EQ(ComputeDirectionField(Params(0.1, 1, 2), view, {.Columns = 3, .Rows = 3}).size(), 8u);
    EXPECT_TRUE(ComputeDirectionField(Params(0.1, 1.3, 0), view).empty());
}

}  // namespace
}  // namespace zevlon
