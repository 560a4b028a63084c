#include "simulation/refinement_schedule.h"

#include <algorithm>

namespace zevlon {
namespace {

PassSet PassesAbove(int pass) { return pass >= 31 ? 0 : ~PassSet{0} << (pass + 1); }

}  // namespace

// The deciding thread always runs the pass whose turn it is, unless the pool
// already does: so the passes that decide never wait for a thread. The pool
// runs passes ahead of their turn: the predicted acceptance first, since it
// is the longest pass that will be needed and decides the run's length (the
// passes below it together take as long as it does, on the deciding thread),
// and the pass after it when hedging. While nothing is predicted the pool
// runs the passes next in turn, as many as it has threads. A pass beyond what the forecast wants gives
// its thread back.
ScheduleDecision Decide(const SchedulePolicy& policy, const ScheduleState& state) {
    ScheduleDecision decision;
    const PassSet started = state.Running | state.Finished;
    if (!Contains(started, state.Decided)) decision.RunHere = state.Decided;

    int free = std::max(0, state.Threads - CountOf(state.Running));
    const auto startAhead = [&](int pass) {
        if (free == 0 || pass <= state.Decided || pass > policy.LastPass || pass < policy.FirstPooledPass) return;
        if (Contains(started | decision.Start, pass)) return;
        decision.Start |= PassBit(pass);
        --free;
    };
    if (state.Predicted >= 0) {
        startAhead(state.Predicted);
        if (state.Hedge) startAhead(state.Predicted + 1);
        const int wanted = std::max(state.Decided, state.Predicted + (state.Hedge ? 1 : 0));
        decision.Retract = state.Running & PassesAbove(wanted);
    } else {
        // Only the passes next in turn: one further on may never be needed.
        for (int pass = state.Decided + 1; pass <= state.Decided + state.Threads; ++pass) startAhead(pass);
    }

    PassSet startedNow = decision.Start;
    if (decision.RunHere >= 0) startedNow |= PassBit(decision.RunHere);
    for (int pass = 0; pass <= policy.LastPass; ++pass) {
        if (!Contains(startedNow, pass)) continue;
        if (pass > policy.AlwaysRecordThrough && pass < state.RecordFrom) continue;
        decision.Record |= PassBit(pass);
        if (policy.Pipeline && pass >= policy.FirstPooledPass) decision.Pipelined |= PassBit(pass);
    }
    return decision;
}

}  // namespace zevlon
