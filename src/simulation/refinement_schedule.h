// What a refinement does next, decided from where it stands and nothing else:
// which passes the pool's threads start, which started passes they give up,
// which passes record their points, and which pass the deciding thread runs
// itself. The threads only carry these decisions out, so every situation of
// the schedule can be walked through without a thread.
#pragma once

#include <bit>
#include <cstdint>

#include "simulation/run.h"

namespace zevlon {

// A set of passes, pass p as bit p (a refinement has at most 28 passes).
using PassSet = std::uint32_t;
constexpr PassSet PassBit(int pass) { return PassSet{1} << pass; }
constexpr bool Contains(PassSet set, int pass) { return (set & PassBit(pass)) != 0; }
constexpr int CountOf(PassSet set) { return std::popcount(set); }

// What stays the same through one refinement.
struct SchedulePolicy {
    int LastPass = kLastPass;
    // Shorter passes cost less than a thread's start: the deciding thread runs
    // them itself and they never go to the pool.
    int FirstPooledPass = 0;
    int AlwaysRecordThrough = -1;  // passes up to this one record whatever the forecast says
    bool Pipeline = false;         // a recording pass from FirstPooledPass on fills its sink on a thread of its own
};

// Where a refinement stands.
struct ScheduleState {
    int Decided = 0;       // the passes below are decided and not accepted; this one decides next
    int Predicted = -1;    // the pass the forecast expects to be accepted, -1 while it has none
    int RecordFrom = 0;    // the first pass the forecast thinks worth recording
    bool Hedge = false;    // run the pass after the predicted one too, in case the forecast falls short
    int Threads = 0;       // passes the pool may run at once
    PassSet Running = 0;   // on the pool (a retracted pass until it has stopped)
    PassSet Finished = 0;  // finished or failed ahead of their turn
};

struct ScheduleDecision {
    PassSet Start = 0;      // on the pool, now
    PassSet Retract = 0;    // to stop: the forecast no longer wants them; they start afresh if their turn comes
    int RunHere = -1;       // the deciding pass when nobody runs it yet; -1: wait for it
    PassSet Record = 0;     // of the passes started now (Start and RunHere), those that record their points
    PassSet Pipelined = 0;  // of those recording, the ones whose sink is filled on a thread of its own
};

ScheduleDecision Decide(const SchedulePolicy& policy, const ScheduleState& state);

}  // namespace zevlon
