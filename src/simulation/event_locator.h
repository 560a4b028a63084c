// Finds a pass's events as its points go by: a sign change of v (a turning
// point) or of z - z* (a level crossing) within a step is located on an
// interpolant of the method's own order, a cubic Hermite through the step's
// ends and rates for Runge-Kutta and a straight line for Euler, and refined
// by a bracketed Newton iteration. The Hermite cubic is split at its
// extrema, so two crossings within one step are found where the cubic shows
// them. A value that only touches zero, at a step's end or at an extremum,
// is no event: only a change of sign is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "simulation/model.h"
#include "simulation/run_event.h"
#include "simulation/run_observer.h"

namespace zevlon {

// A cubic in the step's own time s = (t - t0) / step, 0 <= s <= 1.
struct StepCubic {
    double C0 = 0, C1 = 0, C2 = 0, C3 = 0;
    // Through f0 and f1 with the slopes d0 and d1 (per unit of s) at s = 0 and 1.
    static StepCubic Hermite(double f0, double f1, double d0, double d1);
    static StepCubic Line(double f0, double f1) { return {f0, f1 - f0, 0, 0}; }
    double At(double s) const { return ((C3 * s + C2) * s + C1) * s + C0; }
    double SlopeAt(double s) const { return (3 * C3 * s + 2 * C2) * s + C1; }
    // The extrema strictly inside (0, 1), in increasing order; returns their number.
    int InnerExtrema(double (&s)[2]) const;
};

class EventLocator : public TrajectorySink {
public:
    // The pass starts at (0, settings' z(0), v(0)). `params` must outlive the locator.
    EventLocator(const ModelParams& params, const RunSettings& settings, const EventRequest& request);

    void OnPoints(std::span<const TrajectoryPoint> points) override;
    std::vector<RunEvent> TakeEvents() { return std::move(events_); }

private:
    // One function whose sign is watched: v, or z minus a level.
    struct Watch {
        int Level = -1;
        double Offset = 0;  // the level
        int LastSign = 0;   // of the last value that was not zero; 0 before one
        bool ZeroPending = false;
        RunEvent AtZero;  // where the value became exactly zero
    };

    bool MayFold(const TrajectoryPoint& end) const;
    static bool Folds(const TrajectoryPoint& start, const TrajectoryPoint& end, double sign);
    void UpdateBands();
    bool Quiet(const TrajectoryPoint& start, const TrajectoryPoint& end) const;
    bool QuietBlock(std::span<const TrajectoryPoint> block) const;
    void Step(const TrajectoryPoint& end);
    const StepCubic& VelocityCubic();
    double AccelerationAt(const TrajectoryPoint& point) const;
    void Sample(Watch& watch, const StepCubic& cubic, double sFrom, double fFrom, double s, double f);
    RunEvent EventAt(double s);
    void Emit(Watch& watch, RunEvent event, int newSign);

    ModelRates rates_;
    bool hermite_;
    std::vector<Watch> watches_;  // [0] is v
    std::vector<RunEvent> events_;
    TrajectoryPoint start_;  // the step's start
    double startAccel_ = 0;
    bool startAccelKnown_ = false;
    // The step under way.
    double step_ = 0;
    TrajectoryPoint end_;
    StepCubic z_;
    StepCubic v_;
    bool vKnown_ = false;
    // A step ending inside both bands, its z cubic not folding, holds no event.
    double vLow_ = 0, vHigh_ = 0;
    double zLow_ = 0, zHigh_ = 0;
};

}  // namespace zevlon
