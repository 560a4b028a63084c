// The refinement's schedule, situation by situation: what the pool starts
// and gives up, which pass the deciding thread runs, which passes record.
#include <gtest/gtest.h>

#include <initializer_list>

#include "simulation/refinement_schedule.h"

namespace zevlon {
namespace {

PassSet Passes(std::initializer_list<int> passes) {
    PassSet set = 0;
    for (int pass : passes) set |= PassBit(pass);
    return set;
}

// Passes from 12 on go to the pool and, when they record, to a pipeline;
// passes up to 12 always record.
constexpr SchedulePolicy kPolicy{27, 12, 12, true};

struct Situation {
    const char* name;
    ScheduleState state;
    PassSet start, retract;
    int runHere;
    PassSet record, pipelined;
};

const Situation kSituations[] = {
    // {Decided, Predicted, RecordFrom, Hedge, Threads, Running, Finished}
    {"the opening pass runs here; short passes never go to the pool",
     {0, -1, 0, false, 3, 0, 0},
     0,
     0,
     0,
     Passes({0}),
     0},
    {"without threads every pass runs here, whatever the forecast", {14, 20, 20, true, 0, 0, 0}, 0, 0, 14, 0, 0},
    {"without a forecast the pool takes the long passes next in turn",
     {12, -1, 0, false, 2, 0, 0},
     Passes({13, 14}),
     0,
     12,
     Passes({12, 13, 14}),
     Passes({12, 13, 14})},
    {"without a forecast nothing further on than the pool's size starts",
     {10, -1, 0, false, 2, 0, 0},
     Passes({12}),
     0,
     10,
     Passes({10, 12}),
     Passes({12})},
    {"a predicted acceptance starts at once and records; the passes before it run here",
     {4, 24, 24, false, 1, 0, 0},
     Passes({24}),
     0,
     4,
     Passes({4, 24}),
     Passes({24})},
    {"a pass below the one expected to be accepted does not record",
     {23, 24, 24, false, 1, Passes({24}), 0},
     0,
     0,
     23,
     0,
     0},
    {"the deciding pass on the pool is waited for", {24, 24, 24, false, 1, Passes({24}), 0}, 0, 0, -1, 0, 0},
    {"the deciding pass finished ahead of its turn is taken as it is",
     {24, 24, 24, false, 1, 0, Passes({24})},
     0,
     0,
     -1,
     0,
     0},
    {"the hedge runs the pass after the predicted one too",
     {5, 24, 24, true, 2, 0, 0},
     Passes({24, 25}),
     0,
     5,
     Passes({5, 24, 25}),
     Passes({24, 25})},
    {"with one thread free the prediction goes before the hedge",
     {5, 24, 24, true, 2, Passes({13}), 0},
     Passes({24}),
     0,
     5,
     Passes({5, 24}),
     Passes({24})},
    {"the hedge alone when the deciding pass is the predicted one",
     {24, 24, 24, true, 2, 0, 0},
     Passes({25}),
     0,
     24,
     Passes({24, 25}),
     Passes({24, 25})},
    {"a forecast that moves down retracts the passes beyond it",
     {10, 20, 20, false, 2, Passes({24, 25}), 0},
     0,
     Passes({24, 25}),
     10,
     Passes({10}),
     0},
    {"a retracted pass keeps its thread until it has stopped, then the new prediction starts",
     {10, 20, 20, false, 2, Passes({24}), 0},
     Passes({20}),
     Passes({24}),
     10,
     Passes({10, 20}),
     Passes({20})},
    {"a pass finished beyond the forecast is kept and not run again",
     {10, 20, 20, false, 2, 0, Passes({25})},
     Passes({20}),
     0,
     10,
     Passes({10, 20}),
     Passes({20})},
    {"passes between the deciding one and the prediction are not retracted",
     {13, 20, 20, false, 3, Passes({14, 15}), 0},
     Passes({20}),
     0,
     13,
     Passes({20}),
     Passes({20})},
    {"a forecast that moves up starts the new prediction beside the old one",
     {13, 21, 21, false, 2, Passes({20}), 0},
     Passes({21}),
     0,
     13,
     Passes({21}),
     Passes({21})},
    {"a forecast that expects no pass to be good enough records only the short passes",
     {14, 24, 28, false, 1, 0, 0},
     Passes({24}),
     0,
     14,
     0,
     0},
    {"the last pass is never passed over by the hedge",
     {20, 27, 27, true, 2, 0, 0},
     Passes({27}),
     0,
     20,
     Passes({27}),
     Passes({27})},
};

TEST(RefinementSchedule, DecidesEverySituation) {
    for (const Situation& s : kSituations) {
        SCOPED_TRACE(s.name);
        const ScheduleDecision decision = Decide(kPolicy, s.state);
        EXPECT_EQ(decision.Start, s.start);
        EXPECT_EQ(decision.Retract, s.retract);
        EXPECT_EQ(decision.RunHere, s.runHere);
        EXPECT_EQ(decision.Record, s.record);
        EXPECT_EQ(decision.Pipelined, s.pipelined);
    }
}

TEST(RefinementSchedule, RecordsWithoutPipelinesWhenNoThreadIsToSpare) {
    SchedulePolicy policy = kPolicy;
    policy.Pipeline = false;
    const ScheduleDecision decision = Decide(policy, {4, 24, 24, false, 1, 0, 0});
    EXPECT_EQ(decision.Record, Passes({4, 24}));
    EXPECT_EQ(decision.Pipelined, 0u);
}

// A whole run on one thread of the pool, each pass taking as long as its
// steps: every pass is decided in order, runs once, and the pool is busy
// with the predicted acceptance while the deciding thread works up to it.
TEST(RefinementSchedule, WalksARunToItsPredictedAcceptance) {
    ScheduleState state{0, -1, 0, false, 1, 0, 0};
    int ranHere = 0;
    PassSet ranOnPool = 0;
    for (; state.Decided <= 24; ++state.Decided) {
        if (state.Decided == 4) state.Predicted = state.RecordFrom = 24;  // the forecast knows from here on
        const ScheduleDecision decision = Decide(kPolicy, state);
        EXPECT_EQ(decision.Retract, 0u);
        EXPECT_EQ(decision.Start & ranOnPool, 0u) << "a pass started twice";
        ranOnPool |= decision.Start;
        state.Running |= decision.Start;
        if (decision.RunHere >= 0) {
            EXPECT_EQ(decision.RunHere, state.Decided);
            ++ranHere;
        } else {
            // The pass on the pool ends; the deciding thread had waited for it.
            EXPECT_TRUE(Contains(state.Running, state.Decided));
            state.Running &= ~PassBit(state.Decided);
        }
    }
    EXPECT_EQ(ranOnPool, Passes({24}));
    EXPECT_EQ(ranHere, 24);
}

}  // namespace
}  // namespace zevlon
