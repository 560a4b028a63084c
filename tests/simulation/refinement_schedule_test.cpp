// The refinement's schedule, situation by situation: what the pool starts
// and gives up, which pass the deciding thread runs, which passes record.
#include <gtest/gtest.h>

#include <initializer_list>

#include "simulation/refinement_schedule.h"

namespace zevlon {
namespace {

// The set is built bit by bit, so the order of the list and repeated passes make no difference.
// Passes({13, 14}) equals PassBit(13) | PassBit(14), and an empty list gives 0, the value of a set
// that a row leaves out.
PassSet Passes(std::initializer_list<int> passes) {
    PassSet set = 0;
    for (int pass : passes) set |= PassBit(pass);
    return set;
}

// Passes from 12 on go to the pool and, when they record, to a pipeline;
// passes up to 12 always record.
constexpr SchedulePolicy kPolicy{.LastPass = 27, .FirstPooledPass = 12, .AlwaysRecordThrough = 12, .Pipeline = true};

// A set left out of a row is expected empty.
struct Situation {
    const char* name;
    ScheduleState state;
    // Both sets are what this one decision changes in the pool. A pass already in .Running is not
    // expected in start again, and retract names running passes that lie beyond the forecast.
    PassSet start = 0, retract = 0;
    // -1 stands for a decision that runs nothing on the deciding thread, because the pool has that
    // pass running or finished. There is no default of -1: a row that leaves this out expects pass
    // 0.
    int runHere;
    // Both sets cover only passes that begin with this decision, here or on the pool. In every row
    // pipelined is a subset of record: with pass 10 run here and 12 started, both record, but only
    // 12 has reached FirstPooledPass and gets a pipeline.
    PassSet record = 0, pipelined = 0;
};

// Rows to trace when changing a rule: with pass 12 decided and two threads free, 13 and 14 start;
// with pass 10 decided, the next two are 11 and 12, and 11 is too short for the pool, so 12 starts
// alone. Retracted passes 24 and 25 fill both threads, so pass 20 has to wait; with 24 alone, one
// thread is left for it. RecordFrom = 28 lies past LastPass = 27, which leaves recording to passes
// up to 12. The hedge is Predicted + 1, so a prediction of 27 has none.
const Situation kSituations[] = {
    {.name = "the opening pass runs here; short passes never go to the pool",
     .state = {.Threads = 3},
     .runHere = 0,
     .record = Passes({0})},
    {.name = "without threads every pass runs here, whatever the forecast",
     .state = {.Decided = 14, .Predicted = 20, .RecordFrom = 20, .Hedge = true},
     .runHere = 14},
    {.name = "without a forecast the pool takes the long passes next in turn",
     .state = {.Decided = 12, .Threads = 2},
     .start = Passes({13, 14}),
     .runHere = 12,
     .record = Passes({12, 13, 14}),
     .pipelined = Passes({12, 13, 14})},
    {.name = "without a forecast nothing further on than the pool's size starts",
     .state = {.Decided = 10, .Threads = 2},
     .start = Passes({12}),
     .runHere = 10,
     .record = Passes({10, 12}),
     .pipelined = Passes({12})},
    {.name = "a predicted acceptance starts at once and records; the passes before it run here",
     .state = {.Decided = 4, .Predicted = 24, .RecordFrom = 24, .Threads = 1},
     .start = Passes({24}),
     .runHere = 4,
     .record = Passes({4, 24}),
     .pipelined = Passes({24})},
    {.name = "a pass below the one expected to be accepted does not record",
     .state = {.Decided = 23, .Predicted = 24, .RecordFrom = 24, .Threads = 1, .Running = Passes({24})},
     .runHere = 23},
    {.name = "the deciding pass on the pool is waited for",
     .state = {.Decided = 24, .Predicted = 24, .RecordFrom = 24, .Threads = 1, .Running = Passes({24})},
     .runHere = -1},
    {.name = "the deciding pass finished ahead of its turn is taken as it is",
     .state = {.Decided = 24, .Predicted = 24, .RecordFrom = 24, .Threads = 1, .Finished = Passes({24})},
     .runHere = -1},
    {.name = "the hedge runs the pass after the predicted one too",
     .state = {.Decided = 5, .Predicted = 24, .RecordFrom = 24, .Hedge = true, .Threads = 2},
     .start = Passes({24, 25}),
     .runHere = 5,
     .record = Passes({5, 24, 25}),
     .pipelined = Passes({24, 25})},
    {.name = "with one thread free the prediction goes before the hedge",
     .state = {.Decided = 5, .Predicted = 24, .RecordFrom = 24, .Hedge = true, .Threads = 2, .Running = Passes({13})},
     .start = Passes({24}),
     .runHere = 5,
     .record = Passes({5, 24}),
     .pipelined = Passes({24})},
    {.name = "the hedge alone when the deciding pass is the predicted one",
     .state = {.Decided = 24, .Predicted = 24, .RecordFrom = 24, .Hedge = true, .Threads = 2},
     .start = Passes({25}),
     .runHere = 24,
     .record = Passes({24, 25}),
     .pipelined = Passes({24, 25})},
    {.name = "a forecast that moves down retracts the passes beyond it",
     .state = {.Decided = 10, .Predicted = 20, .RecordFrom = 20, .Threads = 2, .Running = Passes({24, 25})},
     .retract = Passes({24, 25}),
     .runHere = 10,
     .record = Passes({10})},
    {.name = "a retracted pass keeps its thread until it has stopped, then the new prediction starts",
     .state = {.Decided = 10, .Predicted = 20, .RecordFrom = 20, .Threads = 2, .Running = Passes({24})},
     .start = Passes({20}),
     .retract = Passes({24}),
     .runHere = 10,
     .record = Passes({10, 20}),
     .pipelined = Passes({20})},
    {.name = "a pass finished beyond the forecast is kept and not run again",
     .state = {.Decided = 10, .Predicted = 20, .RecordFrom = 20, .Threads = 2, .Finished = Passes({25})},
     .start = Passes({20}),
     .runHere = 10,
     .record = Passes({10, 20}),
     .pipelined = Passes({20})},
    {.name = "passes between the deciding one and the prediction are not retracted",
     .state = {.Decided = 13, .Predicted = 20, .RecordFrom = 20, .Threads = 3, .Running = Passes({14, 15})},
     .start = Passes({20}),
     .runHere = 13,
     .record = Passes({20}),
     .pipelined = Passes({20})},
    {.name = "a forecast that moves up starts the new prediction beside the old one",
     .state = {.Decided = 13, .Predicted = 21, .RecordFrom = 21, .Threads = 2, .Running = Passes({20})},
     .start = Passes({21}),
     .runHere = 13,
     .record = Passes({21}),
     .pipelined = Passes({21})},
    {.name = "a forecast that expects no pass to be good enough records only the short passes",
     .state = {.Decided = 14, .Predicted = 24, .RecordFrom = 28, .Threads = 1},
     .start = Passes({24}),
     .runHere = 14},
    {.name = "the last pass is never passed over by the hedge",
     .state = {.Decided = 20, .Predicted = 27, .RecordFrom = 27, .Hedge = true, .Threads = 2},
     .start = Passes({27}),
     .runHere = 20,
     .record = Passes({27}),
     .pipelined = Passes({27})},
};

TEST(RefinementSchedule, DecidesEverySituation) {
    for (const Situation& s : kSituations) {
        // The checks below are EXPECTs, so one run reports every wrong field of every row; the
        // trace adds the row's name, without which a failure would show bare bit sets.
        SCOPED_TRACE(s.name);
        const ScheduleDecision decision = Decide(kPolicy, s.state);
        EXPECT_EQ(decision.Start, s.start);
        EXPECT_EQ(decision.Retract, s.retract);
        EXPECT_EQ(decision.RunHere, s.runHere);
        EXPECT_EQ(decision.Record, s.record);
        EXPECT_EQ(decision.Pipelined, s.pipelined);
    }
}

// The state is that of the table's row with pass 4 decided and pass 24 predicted. Only the policy
// differs, so the test separates the two sets: what records stays {4, 24}, while the pipelined set
// goes from {24} to empty.
TEST(RefinementSchedule, RecordsWithoutPipelinesWhenNoThreadIsToSpare) {
    SchedulePolicy policy = kPolicy;
    policy.Pipeline = false;
    const ScheduleDecision decision = Decide(policy, {.Decided = 4, .Predicted = 24, .RecordFrom = 24, .Threads = 1});
    EXPECT_EQ(decision.Record, Passes({4, 24}));
    EXPECT_EQ(decision.Pipelined, 0u);
}

// A whole run on one thread of the pool, each pass taking as long as its
// steps: every pass is decided in order, runs once, and the pool is busy
// with the predicted acceptance while the deciding thread works up to it.
TEST(RefinementSchedule, WalksARunToItsPredictedAcceptance) {
    ScheduleState state{.Threads = 1};
    int ranHere = 0;
    PassSet ranOnPool = 0;
    // The bound is inclusive, because the last round is the one in which the accepted pass itself
    // is decided: 25 rounds, for passes 0 to 24.
    for (; state.Decided <= 24; ++state.Decided) {
        // Predicted and RecordFrom move together, so pass 24 is both started and recorded. Up to
        // here the pool stays idle, since the passes next in turn are below FirstPooledPass.
        if (state.Decided == 4) state.Predicted = state.RecordFrom = 24;  // the forecast knows from here on
        const ScheduleDecision decision = Decide(kPolicy, state);
        EXPECT_EQ(decision.Retract, 0u);
        // Checked before the new passes are added to ranOnPool; after that line the intersection
        // would hold every pass just started.
        EXPECT_EQ(decision.Start & ranOnPool, 0u) << "a pass started twice";
        ranOnPool |= decision.Start;
        // The test plays the pool: Decide knows of a started pass only through the state it is
        // handed. Without this feedback pass 24 would look unstarted in the next round and be
        // started again.
        state.Running |= decision.Start;
        if (decision.RunHere >= 0) {
            EXPECT_EQ(decision.RunHere, state.Decided);
            ++ranHere;
        } else {
            // The pass on the pool ends; the deciding thread had waited for it.
            EXPECT_TRUE(Contains(state.Running, state.Decided));
            // The pass leaves Running without entering Finished, which is enough here because its
            // turn is over and the loop moves on.
            state.Running &= ~PassBit(state.Decided);
        }
    }
    EXPECT_EQ(ranOnPool, Passes({24}));
    // Passes 0 to 23 ran here; pass 24, the only one on the pool, took the remaining round.
    EXPECT_EQ(ranHere, 24);
}

}  // namespace
}  // namespace zevlon
