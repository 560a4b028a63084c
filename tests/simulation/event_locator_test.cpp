// The events of a pass: turning points against the closed form of a body
// thrown up with linear drag and no buoyancy, converging at each method's
// order; crossings the step's ends do not show; and values that only touch
// zero, which are no events.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "simulation/event_locator.h"
#include "simulation/pass.h"

namespace zevlon {
namespace {

// With rho = 0: v(t) = (v0 + g/k) e^-kt - g/k, whose zero is the apex.
constexpr double kDrag = 0.5, kV0 = 10;
const long double kApexTime = std::log1p(static_cast<long double>(kDrag) * kV0 / Gravity) / kDrag;

// The interpolant's error depends on where in its step the apex falls: the
// duration puts it a third of the way into a step of `coarse` steps, so
// that it is a third or two thirds in at every halving, where the Hermite
// cubic's error is the same.
double ApexTimeError(IntegrationMethod method, std::int32_t coarse, std::int32_t steps) {
    const ModelParams params{.Drag = kDrag, .RelDensity = 0, .ScaleHeight = 2};
    const long double stepsBefore = std::floor(coarse * kApexTime / 3);
    const double duration = static_cast<double>(coarse * kApexTime / (stepsBefore + 1.0L / 3));
    const RunSettings settings{.InitialV = kV0, .Duration = duration, .Method = method};
    const EventRequest request;
    const PassResult pass = RunPass(params, settings, steps, {.Events = &request});
    EXPECT_EQ(pass.Events.size(), 1u);
    if (pass.Events.empty()) return NAN;
    EXPECT_EQ(pass.Events[0].Kind, EventKind::Apex);
    return static_cast<double>(pass.Events[0].T - kApexTime);
}

TEST(EventLocator, ApexTimeConvergesAtTheMethodsOrder) {
    const struct {
        IntegrationMethod Method;
        std::int32_t Steps;
        double Ratio;
    } cases[] = {{IntegrationMethod::Euler, 300, 2}, {IntegrationMethod::RungeKutta4, 30, 16}};
    for (const auto& c : cases) {
        for (std::int32_t steps = c.Steps; steps <= 4 * c.Steps; steps *= 2) {
            const double ratio = ApexTimeError(c.Method, c.Steps, steps) / ApexTimeError(c.Method, c.Steps, 2 * steps);
            EXPECT_NEAR(ratio, c.Ratio, 0.1 * c.Ratio) << "method " << static_cast<int>(c.Method) << ", " << steps;
        }
    }
}

// Without drag and buoyancy the flight is a parabola, which Runge-Kutta
// follows exactly and the Hermite cubic reproduces: in a single step from
// z = 0 up to the apex and down again, both crossings of z = 5 lie inside
// the step while both its ends are below.
TEST(EventLocator, FindsTwoCrossingsWithinOneStep) {
    const ModelParams params{.Drag = 0, .RelDensity = 0, .ScaleHeight = 2};
    const RunSettings settings{.InitialV = 10, .Duration = 2, .Method = IntegrationMethod::RungeKutta4};
    const EventRequest request{.Levels = {5}};
    const PassResult pass = RunPass(params, settings, 1, {.Events = &request});
    const double g = static_cast<double>(Gravity), root = std::sqrt(100 - 10 * g);
    ASSERT_EQ(pass.Events.size(), 3u);
    EXPECT_EQ(pass.Events[0].Kind, EventKind::LevelUp);
    EXPECT_NEAR(pass.Events[0].T, (10 - root) / g, 1e-12);
    EXPECT_NEAR(pass.Events[0].Z, 5, 1e-12);
    EXPECT_NEAR(pass.Events[0].V, root, 1e-12);
    EXPECT_EQ(pass.Events[1].Kind, EventKind::Apex);
    EXPECT_NEAR(pass.Events[1].T, 10 / g, 1e-12);
    EXPECT_NEAR(pass.Events[1].Z, 50 / g, 1e-12);
    EXPECT_EQ(pass.Events[2].Kind, EventKind::LevelDown);
    EXPECT_NEAR(pass.Events[2].T, (10 + root) / g, 1e-12);
    EXPECT_NEAR(pass.Events[2].V, -root, 1e-12);
}

// Points fed straight to the locator; with no drag and no buoyancy the
// acceleration its Hermite cubic of v takes is -g.
std::vector<EventKind> KindsOf(IntegrationMethod method, std::vector<TrajectoryPoint> points,
                               std::vector<double> levels) {
    static const ModelParams params{.Drag = 0, .RelDensity = 0, .ScaleHeight = 2};
    const RunSettings settings{.InitialZ = points[0].Z, .InitialV = points[0].V, .Method = method};
    const EventRequest request{.Levels = std::move(levels)};
    EventLocator locator(params, settings, request);
    locator.OnPoints(std::span(points).subspan(1));
    std::vector<EventKind> kinds;
    for (const RunEvent& event : locator.TakeEvents()) kinds.push_back(event.Kind);
    return kinds;
}

TEST(EventLocator, TouchingZeroIsNoEvent) {
    constexpr double kG = 9.81;
    using enum EventKind;
    const auto euler = IntegrationMethod::Euler, rk4 = IntegrationMethod::RungeKutta4;
    const struct {
        const char* What;
        IntegrationMethod Method;
        std::vector<TrajectoryPoint> Points;
        std::vector<double> Levels;
        std::vector<EventKind> Expected;
    } cases[] = {
        {"v touches 0 at a step's end", euler, {{0, 0, 1}, {1, 1, 0}, {2, 1, 1}}, {}, {}},
        {"v passes 0 at a step's end", euler, {{0, 0, 1}, {1, 1, 0}, {2, 1, -1}}, {}, {Apex}},
        {"v rests at 0, then falls", euler, {{0, 0, -1}, {1, 1, 0}, {2, 1, 0}, {3, 1, 1}}, {}, {LowestPoint}},
        {"starting at rest", euler, {{0, 0, 0}, {1, 0, 1}}, {}, {}},
        {"starting on the level", euler, {{0, 2, 1}, {1, 3, 1}}, {2}, {}},
        {"z touches the level at a step's end", euler, {{0, 0, 1}, {1, 1, -1}, {2, 0, -1}}, {1}, {Apex}},
        // z = g/2 (s - s^2) over the step: its top, g/8, just reaches the level.
        {"the cubic's top touches the level", rk4, {{0, 0, kG / 2}, {1, 0, -kG / 2}}, {kG / 8}, {Apex}},
        {"the cubic's top passes the level",
         rk4,
         {{0, 0, kG / 2}, {1, 0, -kG / 2}},
         {kG / 10},
         {LevelUp, Apex, LevelDown}},
    };
    for (const auto& c : cases) EXPECT_EQ(KindsOf(c.Method, c.Points, c.Levels), c.Expected) << c.What;
}

// A pass never evaluates the rates at its last point, so a point there whose
// acceleration overflows (deep below z = 0, where the density's exponential
// leaves the doubles) must not fail the events: that step is taken as a line.
TEST(EventLocator, LastPointWhoseAccelerationOverflowsIsInterpolatedByALine) {
    const ModelParams params{.Drag = 0, .RelDensity = 1, .ScaleHeight = 1};
    const RunSettings settings{.InitialZ = 0, .InitialV = 1, .Duration = 1, .Method = IntegrationMethod::RungeKutta4};
    const EventRequest request;
    EventLocator locator(params, settings, request);
    const TrajectoryPoint end{.T = 1, .Z = -1000, .V = -1};
    ASSERT_THROW(Acceleration(params, end.V, end.Z), OverflowError);
    locator.OnPoints(std::span(&end, 1));
    const std::vector<RunEvent> events = locator.TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, EventKind::Apex);
    EXPECT_DOUBLE_EQ(events[0].T, 0.5);
}

}  // namespace
}  // namespace zevlon
