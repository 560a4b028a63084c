/*
 * Runs a pass or a refinement, checks its point times, then remembers the accepted inputs and step
 * count together with any sink filled on the way. Taking the points later hands over that sink if
 * it is complete, and otherwise reruns the pass from the remembered inputs into a fresh one.
 */
#include "simulation/point_route.h"

#include "simulation/point_times.h"

namespace zevlon {

RefinementResult PointRoute::Refine(const ModelParams& params, const RunSettings& settings, RunObserver* observer,
                                    ConcurrencyOptions options) {
    const bool apart = destination_ && destination_->Timing() == PointTiming::Apart;
    options.Sinks = apart ? destination_ : nullptr;
    ConcurrentRefinementResult refined = RefineConcurrently(params, settings, observer, options);
    // If this throws, Accept is not reached, so the previously accepted run and its recording stay
    // as they were.
    CheckPointTimes(settings, refined.Accepted.StepCount);
    Accept(params, settings, refined.Accepted.StepCount);
    recorded_ = std::move(refined.AcceptedSink);
    return refined.Accepted;
}

PassResult PointRoute::RunFixed(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount,
                                RunObserver* observer, const EventRequest* events) {
    std::unique_ptr<TrajectorySink> sink;
    if (destination_ && destination_->Timing() != PointTiming::AfterTheResults) {
        sink = destination_->MakeAcceptedSink(stepCount);
    }
    PassResult pass =
        RunPass(params, settings, stepCount, {.Observer = observer, .Sink = sink.get(), .Events = events});
    CheckPointTimes(settings, stepCount);
    Accept(params, settings, stepCount);
    // Stored only after Accept, which clears recorded_. It stays null when no sink was made, and
    // TakePoints then replays.
    recorded_ = std::move(sink);
    return pass;
}

void PointRoute::Accept(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount) {
    params_ = params;
    settings_ = settings;
    stepCount_ = stepCount;
    recorded_.reset();
}

std::unique_ptr<TrajectorySink> PointRoute::TakePoints(RunObserver* observer) {
    if (!destination_ || stepCount_ == 0) return nullptr;
    // The move empties recorded_, so a further call for the same run replays the pass.
    if (recorded_ && destination_->Complete(*recorded_)) return std::move(recorded_);
    // An incomplete recording may have failed for the room the other
    // passes' recordings took: it goes (and its room with it) before the
    // replay, which then meets what writing the points alone meets.
    recorded_.reset();
    std::unique_ptr<TrajectorySink> sink = destination_->MakeAcceptedSink(stepCount_);
    RunPass(params_, settings_, stepCount_, {.Pass = kReplayPass, .Observer = observer, .Sink = sink.get()});
    return sink;
}

}  // namespace zevlon
