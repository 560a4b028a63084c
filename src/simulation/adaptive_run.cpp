/*
 * Integrates a two-component state, z and v, from time 0 to the duration, which may be negative,
 * choosing each step's size from the tolerances. RunAdaptive checks the tolerances and an early
 * cancellation, then hands over to one of two loops. Both loops cut the step to end exactly on the
 * duration, give up after maxSteps tries, and pass their points through a PointBatch to the
 * caller's sink. The Dormand–Prince loop may reject a step and try again from the same state,
 * while the Taylor loop takes every step it computes.
 */
#include "simulation/adaptive_run.h"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "simulation/dormand_prince.h"
#include "simulation/run_errors.h"
#include "simulation/taylor_method.h"

namespace zevlon {
namespace {

// Tries between two progress reports (and cancellation checks).
constexpr std::int64_t kTriesPerReport = 1024;
constexpr std::size_t kPointBatch = 256;

// Hands the accepted points over in batches, without allocating.
class PointBatch {
public:
    explicit PointBatch(TrajectorySink* sink) : sink_(sink) {}
    // Without a sink this does nothing, so the loops can call it unconditionally.
    void Add(double t, double z, double v) {
        if (!sink_) return;
        points_[count_++] = {t, z, v};
        if (count_ == points_.size()) Flush();
    }
    // Has to be called after the last Add, since the points still waiting are handed over only
    // here. A run that throws never gets here, so its sink sees neither those points nor Finish.
    void Finish() {
        if (!sink_) return;
        Flush();
        sink_->Finish();
    }

private:
    void Flush() {
        // The buffer is already empty when the number of points is a multiple of the batch: after
        // 512 points Finish sends no third batch.
        if (count_ > 0) sink_->OnPoints(std::span<const TrajectoryPoint>(points_.data(), count_));
        count_ = 0;
    }
    TrajectorySink* sink_;
    std::array<TrajectoryPoint, kPointBatch> points_;
    std::size_t count_ = 0;
};

// The root mean square of (x, y) each over its scale.
double WeightedNorm(double x, double scaleX, double y, double scaleY) {
    const double rx = x / scaleX;
    const double ry = y / scaleY;
    return std::sqrt((rx * rx + ry * ry) / 2);
}

// The usual guess of the first step for a method of order 5: a step whose
// Euler step changes y by a hundredth of its scale, bounded by what the
// change of the rate over it suggests (one more rate evaluation).
template <typename Rates>
double FirstStepGuess(const Rates& rates, const dormand_prince::RatedState& start, ErrorTolerances tolerances,
                      double direction, double span, std::int64_t& evaluations) {
    const double scaleZ = tolerances.Absolute + tolerances.Relative * std::fabs(start.Z);
    const double scaleV = tolerances.Absolute + tolerances.Relative * std::fabs(start.V);
    const double d0 = WeightedNorm(start.Z, scaleZ, start.V, scaleV);
    const double d1 = WeightedNorm(start.RateZ, scaleZ, start.RateV, scaleV);
    // With d0 = 1 and d1 = 10 the trial step is 0.001. Tiny norms would make the quotient
    // meaningless or divide by zero, hence the fixed 1e-6.
    double h0 = (d0 < 1e-5 || d1 < 1e-5) ? 1e-6 : 0.01 * (d0 / d1);
    h0 = std::fmin(h0, span);
    const double z1 = start.Z + direction * h0 * start.RateZ;
    const double v1 = start.V + direction * h0 * start.RateV;
    const dormand_prince::RatedState next = dormand_prince::Rated(rates, z1, v1);
    ++evaluations;
    // Dividing by h0 needs it above zero, which holds because the caller asks for a guess only
    // when span > 0.
    const double d2 = WeightedNorm(next.RateZ - start.RateZ, scaleZ, next.RateV - start.RateV, scaleV) / h0;
    const double largest = std::fmax(d1, d2);
    // With largest = 1000 this is the fifth root of 1e-5, that is 0.1. Rates that are almost zero
    // would blow up the quotient, so they take the other branch.
    const double h1 = largest <= 1e-15 ? std::fmax(1e-6, h0 * 1e-3) : FifthRoot(0.01 / largest);
    return std::fmin(std::fmin(100 * h0, h1), span);
}

RefinementError StepBoundError(std::int64_t tries) {
    return RefinementError("Tolerance not reached with " + std::to_string(tries) + " steps");
}

// Every kTriesPerReport tries: the time done as progress, then cancellation.
void ReportProgress(const AdaptiveHooks& hooks, std::int64_t tries, double t, double end) {
    if (!hooks.Observer || tries % kTriesPerReport != 0) return;
    // Both t and end are negative in a backward run, so the fraction still grows from 0 to 1.
    const auto done = static_cast<std::int32_t>(t / end * kAdaptiveProgressUnits);
    hooks.Observer->OnProgress({0, kAdaptiveProgressUnits, done});
    if (hooks.Observer->CancelRequested()) throw RunCancelled();
}

// The step of `size` from t towards `end`, and whether it is the last: the
// step that would reach or pass the end ends there exactly.
double StepTowards(double t, double end, double direction, double size, bool& last) {
    const double h = direction * size;
    // Multiplying by direction lets one comparison serve both ways: from t = 0 to end = -1 with
    // size 1.5, h is -1.5, the product is 0.5, and the step returned is -1.
    last = direction * ((t + h) - end) >= 0;
    return last ? end - t : h;
}

AdaptiveResult RunDormandPrince(const ModelParams& params, const RunSettings& settings, ErrorTolerances tolerances,
                                const AdaptiveHooks& hooks, std::int64_t maxSteps) {
    const ModelRates rates(params);
    AdaptiveResult result;
    dormand_prince::RatedState state = dormand_prince::Rated(rates, settings.InitialZ, settings.InitialV);
    result.Evaluations = 1;
    const double end = settings.Duration;
    const double direction = end < 0 ? -1.0 : 1.0;
    const double span = std::fabs(end);
    PointBatch points(hooks.Sink);
    if (span > 0) {
        StepSizeController controller(tolerances);
        double size = FirstStepGuess(rates, state, tolerances, direction, span, result.Evaluations);
        double t = 0;
        std::int64_t tries = 0;
        while (t != end) {
            // Rejected tries count too, so a run that keeps rejecting also ends.
            if (tries == maxSteps) throw StepBoundError(maxSteps);
            bool last = false;
            const double h = StepTowards(t, end, direction, size, last);
            // A step too small to change t in floating point would keep the loop going without
            // progress.
            if (t + h == t) throw StepBoundError(tries);
            const dormand_prince::StepOutcome step = dormand_prince::Step(rates, state, h);
            // One stage fewer than the method has, because the state already carries the rates at
            // its own point.
            result.Evaluations += dormand_prince::kStages - 1;
            ++tries;
            const double norm =
                controller.ErrorNorm(state.Z, state.V, step.End.Z, step.End.V, step.ErrorZ, step.ErrorV);
            const StepSizeController::Decision decision = controller.Judge(norm, std::fabs(h));
            if (decision.Accepted) {
                state = step.End;
                // Assigning end itself, not the rounded sum, is what makes the loop's exact
                // comparison come true.
                t = last ? end : t + h;
                ++result.Steps;
                points.Add(t, state.Z, state.V);
            } else {
                ++result.Rejected;
            }
            // Applies after a rejection as well: state and t are unchanged then, and only the size
            // differs on the next try.
            size = decision.NextStep;
            ReportProgress(hooks, tries, t, end);
        }
    }
    // Reached for a zero duration too, where the sink is finished without having received a point.
    points.Finish();
    result.End = {state.Z, state.V, 0};
    return result;
}

AdaptiveResult RunTaylor(const ModelParams& params, const RunSettings& settings, ErrorTolerances tolerances,
                         const AdaptiveHooks& hooks, std::int64_t maxSteps) {
    TaylorSeries series(params);
    AdaptiveResult result;
    double z = settings.InitialZ;
    double v = settings.InitialV;
    const double end = settings.Duration;
    const double direction = end < 0 ? -1.0 : 1.0;
    PointBatch points(hooks.Sink);
    double t = 0;
    while (t != end) {
        if (result.Steps == maxSteps) throw StepBoundError(maxSteps);
        // One bound serves both components, scaled by the larger of the two, unlike the separate
        // scales in FirstStepGuess.
        const double eps = tolerances.Absolute + tolerances.Relative * std::fmax(std::fabs(z), std::fabs(v));
        const int order = TaylorOrder(eps);
        // Step and Sum work on this expansion, so it has to be renewed whenever z and v have
        // moved.
        series.Expand(z, v, order);
        result.Evaluations += order;
        bool last = false;
        const double h = StepTowards(t, end, direction, series.Step(eps, std::fabs(end - t)), last);
        if (t + h == t) throw StepBoundError(result.Steps);
        // Replaces z and v with the series' values at h, so the next round expands around the new
        // point.
        series.Sum(h, z, v);
        t = last ? end : t + h;
        ++result.Steps;
        points.Add(t, z, v);
        ReportProgress(hooks, result.Steps, t, end);
    }
    points.Finish();
    result.End = {z, v, 0};
    return result;
}

}  // namespace

AdaptiveResult RunAdaptive(const ModelParams& params, const RunSettings& settings, AdaptiveMethod method,
                           ErrorTolerances tolerances, const AdaptiveHooks& hooks, std::int64_t maxSteps) {
    // A relative tolerance alone would leave a component at 0 no scale.
    if (!(tolerances.Relative >= 0 && tolerances.Absolute > 0)) {
        // The condition is written as a negation so that a NaN tolerance, which fails every
        // comparison, ends up here too.
        throw ToleranceNotPositiveError();
    }
    // The loops look for a cancellation only every kTriesPerReport tries, so a short run would
    // otherwise never notice one.
    if (hooks.Observer && hooks.Observer->CancelRequested()) throw RunCancelled();
    switch (method) {
        case AdaptiveMethod::Taylor:
            return RunTaylor(params, settings, tolerances, hooks, maxSteps);
        case AdaptiveMethod::DormandPrince5:
            break;
    }
    return RunDormandPrince(params, settings, tolerances, hooks, maxSteps);
}

}  // namespace zevlon
