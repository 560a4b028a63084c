#include "simulation/pass.h"

#include <array>

#include "simulation/event_locator.h"
#include "simulation/integrators.h"
#include "simulation/run_errors.h"

namespace zevlon {
namespace {

using StepFunction = void (*)(const ModelRates&, BallState&, double);

// Points are handed to the sink in batches of this size so that the stepping
// loop makes no call per step; the batch lives on the stack.
constexpr std::int32_t kPointBatch = 1024;
static_assert(kProgressInterval % kPointBatch == 0);

// Flattened, so that the whole step (the acceleration and the exponential's
// fast path included) is one loop body: a call inside it would spill every
// extended value the x87 stack holds to 80-bit slots and load it back. The
// state lives in locals for the same reason.
template <StepFunction Step>
[[gnu::flatten]] void AdvanceSilently(const ModelParams& params, BallState& state, double step, std::int32_t count) {
    const ModelRates rates(params);
    BallState local = state;
    for (std::int32_t i = 0; i < count; ++i) {
        Step(rates, local, step);
    }
    state = local;
}

// Time is accumulated by repeated addition, as the points are plotted. The
// step is read again from its double each time: held as an extended value
// across the loop it would sit in an 80-bit stack slot, loaded twice a step.
template <StepFunction Step>
[[gnu::flatten]] void AdvanceRecording(const ModelParams& params, BallState& state, double step, std::int32_t count,
                                       double& time, TrajectorySink& sink) {
    const ModelRates rates(params);
    std::array<TrajectoryPoint, kPointBatch> batch;
    while (count > 0) {
        const std::int32_t n = count < kPointBatch ? count : kPointBatch;
        BallState local = state;
        for (std::int32_t i = 0; i < n; ++i) {
            double stepAgain = step;
            ReadAgainFromMemory(stepAgain);
            Step(rates, local, stepAgain);
            time = StoreDouble(static_cast<Extended>(time) + stepAgain);
            batch[i] = {time, local.Z, local.V};
        }
        state = local;
        sink.OnPoints(std::span<const TrajectoryPoint>(batch.data(), n));
        count -= n;
    }
}

double StepOf(double duration, std::int32_t stepCount) {
    if (stepCount == 0) [[unlikely]] {
        if (duration == 0) RaiseInvalidOp();
        RaiseZeroDivide();
    }
    return StoreDouble(static_cast<Extended>(duration) / stepCount);
}

template <StepFunction Step>
void Integrate(const ModelParams& params, BallState& state, double step, std::int32_t stepCount,
               const PassHooks& hooks) {
    double time = 0;
    std::int32_t done = 0;
    while (done < stepCount) {
        const std::int32_t left = stepCount - done;
        const std::int32_t chunk = left < kProgressInterval ? left : kProgressInterval;
        if (hooks.Sink) {
            AdvanceRecording<Step>(params, state, step, chunk, time, *hooks.Sink);
        } else {
            AdvanceSilently<Step>(params, state, step, chunk);
        }
        done += chunk;
        if (hooks.Observer) {
            hooks.Observer->OnProgress({hooks.Pass, stepCount, done});
            if (hooks.Observer->CancelRequested()) throw RunCancelled();
        }
    }
}

// The locator takes every point on the pass's own thread before the sink
// (which may hand them to a thread of its own) does.
class EventTee : public TrajectorySink {
public:
    EventTee(EventLocator& locator, TrajectorySink* sink) : locator_(locator), sink_(sink) {}
    void OnPoints(std::span<const TrajectoryPoint> points) override {
        locator_.OnPoints(points);
        if (sink_) sink_->OnPoints(points);
    }

private:
    EventLocator& locator_;
    TrajectorySink* sink_;
};

template <StepFunction Step>
void IntegrateWithEvents(const ModelParams& params, const RunSettings& settings, BallState& state, double step,
                         std::int32_t stepCount, const PassHooks& hooks, std::vector<RunEvent>& events) {
    if (!hooks.Events) {
        Integrate<Step>(params, state, step, stepCount, hooks);
        return;
    }
    EventLocator locator(params, settings, *hooks.Events);
    EventTee tee(locator, hooks.Sink);
    PassHooks withEvents = hooks;
    withEvents.Sink = &tee;
    Integrate<Step>(params, state, step, stepCount, withEvents);
    events = locator.TakeEvents();
}

}  // namespace

PassResult RunPass(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount,
                   const PassHooks& hooks) {
    BallState state;
    state.Z = settings.InitialZ;
    state.V = settings.InitialV;
    const double step = StepOf(settings.Duration, stepCount);
    // Set for every pass whatever the method, so a fault at the initial state
    // is met the same way by both.
    state.Accel = Acceleration(params, state.V, state.Z);
    if (hooks.Observer && hooks.Observer->CancelRequested()) throw RunCancelled();
    std::vector<RunEvent> events;
    if (settings.Method == IntegrationMethod::RungeKutta4) {
        IntegrateWithEvents<RungeKutta4Step<ModelRates>>(params, settings, state, step, stepCount, hooks, events);
    } else {
        IntegrateWithEvents<EulerStep<ModelRates>>(params, settings, state, step, stepCount, hooks, events);
    }
    if (hooks.Sink) hooks.Sink->Finish();
    return {stepCount, step, state, std::move(events)};
}

}  // namespace zevlon
