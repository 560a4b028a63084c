// The one way the points of a run leave it, whatever they go to: the batch
// tool's CSV file or standard output, the window's chart stores, its CSV
// export (and, to come, other exports and arrays): a destination makes the
// sinks, the route decides which pass fills one and when.
//
//   1. Before the results are shown, `Refine` or `RunFixed` decides the
//      run's outcome. Where the destination keeps each sink apart until one
//      is put in place (an unnamed file, chart stores), every pass that may
//      be accepted records its points into a sink of its own while it runs,
//      on the pool's threads (ConcurrencyOptions::AlwaysRecordUpTo and
//      RecordMargin say which); where it is one stream a reader takes as it
//      comes (a FIFO), only a pass sure to be accepted records (a fixed
//      pass). The outcome is the same wherever the points go: the points'
//      times, a running sum only recording computes, are checked in every
//      case (CheckPointTimes).
//   2. After the results, `TakePoints` hands back the accepted pass's sink,
//      finished, with every point: the recorded one, or (when the pass did
//      not record, or its recording is not complete: a full disk) a replay
//      into a fresh sink, on the calling thread.
//   3. The caller puts the points in place (commits the file, gives the
//      stores to the charts).
//
// No Qt. The sinks' own threads (formatting, pipelines) are theirs.
#pragma once

#include <cstdint>
#include <memory>

#include "simulation/concurrent_refinement.h"
#include "simulation/model.h"
#include "simulation/run.h"

namespace zevlon {

// When a destination can take a pass's points.
enum class PointTiming {
    Apart,            // sinks hold their points apart until one is put in place
    Streamed,         // one stream read as it comes: only a pass sure to be accepted records
    AfterTheResults,  // only once the results are out (standard output): always a replay
};

// What the points go to. MakeSink (PassSinkFactory's) makes the sink of a
// refinement's pass that may be accepted, on the pool's threads; its
// failures must not end the pass, since the pass may not be the accepted
// one: Complete then says so.
class PointDestination : public PassSinkFactory {
public:
    virtual PointTiming Timing() const = 0;
    // The sink of a pass sure to be accepted (a fixed pass, a replay): a
    // failure there ends the pass. By default one as for any pass.
    virtual std::unique_ptr<TrajectorySink> MakeAcceptedSink(std::int32_t stepCount) {
        return MakeSink(kReplayPass, stepCount);
    }
    // Whether the recording of the accepted pass holds every point.
    virtual bool Complete(const TrajectorySink&) const { return true; }
};

// A destination whose sinks are all of one type, which it gets back as such.
template <class Sink>
class PointDestinationOf : public PointDestination {
public:
    // Every sink a route hands back was made by its destination.
    static std::unique_ptr<Sink> Own(std::unique_ptr<TrajectorySink> sink) {
        return std::unique_ptr<Sink>(static_cast<Sink*>(sink.release()));
    }
    bool Complete(const TrajectorySink& sink) const override { return Complete(static_cast<const Sink&>(sink)); }

protected:
    virtual bool Complete(const Sink&) const { return true; }
};

class PointRoute {
public:
    // Without a destination the points go nowhere, to the same outcome.
    explicit PointRoute(PointDestination* destination = nullptr) : destination_(destination) {}

    // RefineConcurrently with the destination's sinks where they may record.
    // Throws as it does.
    RefinementResult Refine(const ModelParams& params, const RunSettings& settings, RunObserver* observer = nullptr,
                            ConcurrencyOptions options = {});
    // One pass of `stepCount` steps, reported as pass 0, with its events
    // when asked for. Throws as RunPass.
    PassResult RunFixed(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount,
                        RunObserver* observer = nullptr, const EventRequest* events = nullptr);
    // A pass that has been run before, accepted with these inputs: its
    // points come from a replay in TakePoints.
    void Accept(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount);
    // The accepted pass's finished sink (recorded, or replayed now with the
    // observer's progress and cancellation); null without a destination or
    // an accepted pass. Throws what the replay throws.
    std::unique_ptr<TrajectorySink> TakePoints(RunObserver* observer = nullptr);

private:
    PointDestination* destination_;
    ModelParams params_;
    RunSettings settings_;
    std::int32_t stepCount_ = 0;
    std::unique_ptr<TrajectorySink> recorded_;
};

}  // namespace zevlon
