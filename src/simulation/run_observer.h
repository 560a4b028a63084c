// What a run hands back while it works: progress and cancellation (for the
// window's progress display) and the trajectory points (for the charts).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "simulation/model.h"
#include "simulation/run_event.h"

namespace zevlon {

struct TrajectoryPoint {
    double T = 0;
    double Z = 0;
    double V = 0;
};

struct RunProgress {
    int Pass = 0;                // 0 for the 10-step pass that opens a refinement
    std::int32_t StepCount = 0;  // steps of the pass under way
    std::int32_t StepsDone = 0;
};

// The passes that other threads of a refinement run ahead of their turn,
// beside the pass under way: what a forecast of the time left must count.
struct PassAhead {
    int Pass = 0;
    std::int32_t StepsDone = 0;  // all its steps once finished
    bool Finished = false;
};

struct PassesAhead {
    int Threads = 1;  // the refinement works with, the calling thread included
    int Count = 0;    // of Passes in use, in pass order
    std::array<PassAhead, 8> Passes{};
};

struct PassReport {
    int Pass = 0;
    std::int32_t StepCount = 0;
    BallState End = {};
    // None for the opening pass, which has nothing to compare with, and for
    // the first compared pass when the opening pass faulted.
    std::optional<double> Error = {};
    // The opening pass's floating-point fault (its message), which ends no
    // run: End is then meaningless. Every other pass's fault ends the run.
    std::optional<std::string> Failure = {};
    // The pass's events, when the run was asked for them.
    std::vector<RunEvent> Events = {};
};

// Called from the thread that runs the pass, at most every few thousand steps.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void OnProgress(const RunProgress&) {}
    // From a refinement that runs passes side by side, just before each
    // OnProgress.
    virtual void OnPassesAhead(const PassesAhead&) {}
    virtual void OnPassFinished(const PassReport&) {}
    // Polled with every progress report; true ends the run with RunCancelled.
    virtual bool CancelRequested() const { return false; }
};

// Receives the state after every step, in time order, in batches.
class TrajectorySink {
public:
    virtual ~TrajectorySink() = default;
    virtual void OnPoints(std::span<const TrajectoryPoint> points) = 0;
    // Called once the pass has handed over its last point; a sink that
    // works in the background finishes its work here.
    virtual void Finish();
    // A sink made of parts that each take every point and share nothing
    // lists them, so that they may be filled side by side; by default it is
    // a single part.
    virtual std::vector<TrajectorySink*> IndependentParts();
};

}  // namespace zevlon
