// The reference's events against the same series at 256 bits and against
// the closed form without buoyancy, and the convergence of a pass's events
// toward them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "multiprecision.h"
#include "simulation/concurrent_refinement.h"
#include "simulation/pass.h"
#include "study/event_convergence.h"
#include "study/reference_events.h"
#include "study/series_events.h"

namespace zevlon::study {
namespace {

using testing::Mp;

struct Inputs {
    double Drag, RelDensity, ScaleHeight, InitialZ, InitialV, Duration;
    std::vector<double> Levels;
};

std::vector<SeriesEvent<Mp>> PreciseEvents(const Inputs& in) {
    const Mp gravity(Gravity);
    const TaylorProblem<Mp> problem{
        .Drag = Mp(in.Drag),
        .BuoyancyFactor = Mp(in.RelDensity) * gravity,
        .Gravity = gravity,
        .MinusInverseScale = Mp(-1) / Mp(in.ScaleHeight),
        .InitialZ = Mp(in.InitialZ),
        .InitialV = Mp(in.InitialV),
        .Duration = Mp(in.Duration),
    };
    SeriesEventFinder<Mp> finder(problem, in.Levels, -226);
    IntegrateTaylor(problem, {.Order = 60, .Log2Tolerance = -230, .MaxSteps = 1000000}, finder);
    return finder.TakeEvents();
}

// Each event's time and value are the doubles nearest the 256-bit ones.
TEST(ReferenceEvents, AreTheDoublesNearestTheSeriesAtAHigherPrecision) {
    const Inputs cases[] = {
        {0.1, 1.3, 2, 0, 0, 10, {0.5}},
        {0.5, 50, 0.5, 0, 0, 20, {1, 2}},
        {2, 0.5, 1, 3, -1, 5, {2}},
    };
    for (const Inputs& in : cases) {
        SCOPED_TRACE(::testing::Message() << "k " << in.Drag << " rho " << in.RelDensity << " T " << in.Duration);
        const std::vector<RunEvent> events = ComputeReferenceEvents(
            {.Drag = in.Drag, .RelDensity = in.RelDensity, .ScaleHeight = in.ScaleHeight},
            {.InitialZ = in.InitialZ, .InitialV = in.InitialV, .Duration = in.Duration}, {.Levels = in.Levels});
        std::vector<SeriesEvent<Mp>> precise = PreciseEvents(in);
        std::stable_sort(precise.begin(), precise.end(), [](const auto& a, const auto& b) { return a.T < b.T; });
        ASSERT_EQ(events.size(), precise.size());
        ASSERT_FALSE(events.empty());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].Kind, precise[i].Kind) << i;
            EXPECT_EQ(events[i].T, ToDouble(precise[i].T)) << i;
            EXPECT_EQ(EventValue(events[i]), ToDouble(IsTurningPoint(precise[i].Kind) ? precise[i].Z : precise[i].V))
                << i;
        }
    }
}

// rho = 0: the apex of a body thrown up with linear drag, t = ln(1 + k v0/g)/k.
TEST(ReferenceEvents, ApexMatchesTheClosedFormWithoutBuoyancy) {
    const std::vector<RunEvent> events =
        ComputeReferenceEvents({.Drag = 0.5, .RelDensity = 0, .ScaleHeight = 2}, {.InitialV = 10, .Duration = 3}, {});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, EventKind::Apex);
    const long double apex = std::log1p(0.5L * 10 / Gravity) / 0.5L;
    EXPECT_NEAR(events[0].T, static_cast<double>(apex), 1e-15);
}

// Every pass of a refinement hands its events over; the first apex of the
// defaults converges to the reference's at Runge-Kutta's order once the
// steps are fine (the coarse passes are not yet in the asymptotic range).
TEST(EventConvergence, FirstApexOfTheDefaultsConvergesToTheReference) {
    const ModelParams params{.Drag = 0.1, .RelDensity = 1.3, .ScaleHeight = 2};
    const RunSettings settings{.Duration = 10, .Tolerance = 1e-9, .Method = IntegrationMethod::RungeKutta4};
    const EventRequest request{.Levels = {1}};
    struct Reports : RunObserver {
        void OnPassFinished(const PassReport& report) override { All.push_back(report); }
        std::vector<PassReport> All;
    } reports;
    RefineConcurrently(params, settings, &reports, {.Threads = 1, .Events = &request});
    const std::vector<RunEvent> reference = ComputeReferenceEvents(params, settings, request);
    const std::vector<EventConvergence> convergence = EventConvergenceOf(reports.All, &reference);
    // z = 1 is crossed on the way up to the first apex.
    ASSERT_GE(convergence.size(), 2u);
    EXPECT_EQ(convergence[0].Accepted.Kind, EventKind::LevelUp);
    const EventConvergence& apex = convergence[1];
    EXPECT_EQ(apex.Accepted.Kind, EventKind::Apex);
    ASSERT_TRUE(apex.Reference);
    ASSERT_EQ(apex.Passes.size(), reports.All.size());
    for (std::size_t p = apex.Passes.size() - 3; p < apex.Passes.size(); ++p) {
        ASSERT_TRUE(apex.Passes[p].TrueOrder) << p;
        EXPECT_NEAR(*apex.Passes[p].TrueOrder, 4, 0.3) << p;
        ASSERT_TRUE(apex.Passes[p].ObservedOrder) << p;
        EXPECT_NEAR(*apex.Passes[p].ObservedOrder, 4, 0.3) << p;
    }
    EXPECT_LT(std::fabs(*apex.Passes.back().TimeError), 1e-8);
    // The level's crossings are matched by kind and by their order.
    int crossings = 0;
    for (const EventConvergence& event : convergence) {
        if (event.Accepted.Level != 0) continue;
        ++crossings;
        ASSERT_TRUE(event.Reference);
        EXPECT_EQ(event.Reference->Kind, event.Accepted.Kind);
        EXPECT_NEAR(event.Accepted.T, event.Reference->T, 1e-8);
    }
    EXPECT_GT(crossings, 0);
}

}  // namespace
}  // namespace zevlon::study
