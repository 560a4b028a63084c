#include "simulation/event_locator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/bracketed_root.h"
#include "numeric/math_errors.h"

namespace zevlon {
namespace {

int SignOf(double value) { return value > 0 ? 1 : -1; }

// Close enough to a double's resolution of the step's time.
constexpr double kRootWidth = 0x1p-60;

}  // namespace

StepCubic StepCubic::Hermite(double f0, double f1, double d0, double d1) {
    const double rise = f1 - f0;
    return {f0, d0, 3 * rise - 2 * d0 - d1, d0 + d1 - 2 * rise};
}

int StepCubic::InnerExtrema(double (&s)[2]) const {
    // The slope 3 C3 s^2 + 2 C2 s + C1 changes sign at a simple root only: a
    // double root is an inflection.
    const double a = 3 * C3, b = 2 * C2, c = C1;
    double roots[2];
    int n = 0;
    if (a == 0) {
        if (b != 0) roots[n++] = -c / b;
    } else {
        const double discriminant = b * b - 4 * a * c;
        if (discriminant > 0) {
            const double q = -(b + std::copysign(std::sqrt(discriminant), b)) / 2;
            roots[n++] = q / a;
            if (q != 0) roots[n++] = c / q;
        }
    }
    int inside = 0;
    for (int i = 0; i < n; ++i) {
        if (roots[i] > 0 && roots[i] < 1) s[inside++] = roots[i];
    }
    if (inside == 2 && s[0] > s[1]) std::swap(s[0], s[1]);
    return inside;
}

EventLocator::EventLocator(const ModelParams& params, const RunSettings& settings, const EventRequest& request)
    : rates_(params), hermite_(settings.Method == IntegrationMethod::RungeKutta4) {
    start_ = {0, settings.InitialZ, settings.InitialV};
    watches_.reserve(request.Levels.size() + 1);
    watches_.push_back({.LastSign = start_.V == 0 ? 0 : SignOf(start_.V), .AtZero = {}});
    for (std::size_t i = 0; i < request.Levels.size(); ++i) {
        const double f = start_.Z - request.Levels[i];
        watches_.push_back({.Level = static_cast<int>(i),
                            .Offset = request.Levels[i],
                            .LastSign = f == 0 ? 0 : SignOf(f),
                            .AtZero = {}});
    }
    // Growing past this takes an allocation per so many events, never per step.
    events_.reserve(64);
    UpdateBands();
}

// Nothing can happen in a step whose end keeps v's sign and z between the
// nearest levels on either side, unless z's cubic folds inside it: such
// steps are only compared, a block at a time without a branch a step, and
// only a block where one may hold an event is looked at step by step. Most
// steps are of the first kind.
void EventLocator::OnPoints(std::span<const TrajectoryPoint> points) {
    constexpr std::size_t kBlock = 16;
    const std::size_t n = points.size();
    std::size_t i = 0;
    while (i < n) {
        // Blocks in which every step is quiet.
        while (i + kBlock <= n && QuietBlock(points.subspan(i, kBlock))) {
            i += kBlock;
            start_ = points[i - 1];
            startAccelKnown_ = false;
        }
        const std::size_t end = std::min(n, i + kBlock);
        for (; i < end; ++i) {
            if (Quiet(start_, points[i])) {
                start_ = points[i];
                startAccelKnown_ = false;
            } else {
                Step(points[i]);
                UpdateBands();
            }
        }
    }
}

bool EventLocator::Quiet(const TrajectoryPoint& start, const TrajectoryPoint& end) const {
    const bool inside = (vLow_ < end.V) & (end.V < vHigh_) & (zLow_ < end.Z) & (end.Z < zHigh_);
    return inside && !(hermite_ && Folds(start, end, vLow_ == 0 ? 1 : -1));
}

// The block's least and greatest v and z against the bands: a minimum and a
// maximum a value, cheaper than comparing each.
bool EventLocator::QuietBlock(std::span<const TrajectoryPoint> block) const {
    double vMin = block[0].V, vMax = vMin, zMin = block[0].Z, zMax = zMin;
    for (const TrajectoryPoint& point : block.subspan(1)) {
        vMin = std::min(vMin, point.V);
        vMax = std::max(vMax, point.V);
        zMin = std::min(zMin, point.Z);
        zMax = std::max(zMax, point.Z);
    }
    const bool inside = vLow_ < vMin && vMax < vHigh_ && zLow_ < zMin && zMax < zHigh_;
    if (!inside || !hermite_) return inside;
    const double sign = vLow_ == 0 ? 1 : -1;
    bool folds = Folds(start_, block[0], sign);
    for (std::size_t j = 1; j < block.size(); ++j) folds |= Folds(block[j - 1], block[j], sign);
    return !folds;
}

// The bands are empty (NaN) while a sign is unknown or a value rests at zero.
void EventLocator::UpdateBands() {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const Watch& velocity = watches_[0];
    if (velocity.ZeroPending || velocity.LastSign == 0) {
        vLow_ = vHigh_ = kNone;
    } else {
        vLow_ = velocity.LastSign > 0 ? 0 : -kInfinity;
        vHigh_ = velocity.LastSign > 0 ? kInfinity : 0;
    }
    zLow_ = -kInfinity;
    zHigh_ = kInfinity;
    for (std::size_t w = 1; w < watches_.size(); ++w) {
        const Watch& level = watches_[w];
        if (level.ZeroPending || level.LastSign == 0) {
            zLow_ = zHigh_ = kNone;
            return;
        }
        if (level.LastSign > 0) {
            zLow_ = std::max(zLow_, level.Offset);
        } else {
            zHigh_ = std::min(zHigh_, level.Offset);
        }
    }
}

// NaN where the model faults there. The pass never needs the acceleration at
// its last point, so a fault there must not fail a pass that succeeded; the
// step is then interpolated by a line, as Euler's are.
double EventLocator::AccelerationAt(const TrajectoryPoint& point) const {
    try {
        return rates_.Acceleration(point.V, point.Z);
    } catch (const FloatingPointError&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// The Hermite cubic of v needs the accelerations at the step's ends, which
// the Runge-Kutta step does not keep: they are computed only for a step
// where v may change sign or an event needs its v.
const StepCubic& EventLocator::VelocityCubic() {
    if (!vKnown_) {
        if (hermite_) {
            const double a0 = startAccelKnown_ ? startAccel_ : AccelerationAt(start_);
            const double a1 = AccelerationAt(end_);
            const double slope0 = step_ * a0;
            const double slope1 = step_ * a1;
            v_ = std::isfinite(slope0) && std::isfinite(slope1) ? StepCubic::Hermite(start_.V, end_.V, slope0, slope1)
                                                                : StepCubic::Line(start_.V, end_.V);
            startAccel_ = a1;  // the next step's start
        } else {
            v_ = StepCubic::Line(start_.V, end_.V);
        }
        vKnown_ = true;
    }
    return v_;
}

RunEvent EventLocator::EventAt(double s) {
    if (s == 1) return {.T = end_.T, .Z = end_.Z, .V = end_.V};
    const double t = s == 0 ? start_.T : start_.T + s * step_;
    return {.T = t, .Z = z_.At(s), .V = VelocityCubic().At(s)};
}

void EventLocator::Emit(Watch& watch, RunEvent event, int newSign) {
    if (watch.Level < 0) {
        event.Kind = newSign < 0 ? EventKind::Apex : EventKind::LowestPoint;
    } else {
        event.Kind = newSign > 0 ? EventKind::LevelUp : EventKind::LevelDown;
    }
    event.Level = watch.Level;
    events_.push_back(event);
}

// The next value of a watched function in the step, at s, after the one at sFrom.
void EventLocator::Sample(Watch& watch, const StepCubic& cubic, double sFrom, double fFrom, double s, double f) {
    if (f == 0) {
        if (!watch.ZeroPending) {
            watch.ZeroPending = true;
            watch.AtZero = EventAt(s);
        }
        return;
    }
    const int sign = SignOf(f);
    if (watch.ZeroPending) {
        watch.ZeroPending = false;
        if (watch.LastSign != 0 && sign != watch.LastSign) Emit(watch, watch.AtZero, sign);
    } else if (watch.LastSign != 0 && sign != watch.LastSign) {
        const double offset = watch.Offset;
        const auto evaluate = [&cubic, offset](double x, double& value, double& slope) {
            value = cubic.At(x) - offset;
            slope = cubic.SlopeAt(x);
        };
        const double root = FindBracketedRoot(evaluate, sFrom, s, fFrom, kRootWidth);
        Emit(watch, EventAt(root), sign);
    }
    watch.LastSign = sign;
}

// Whether z's cubic may turn inside the step (v at its ends differs in
// sign or is zero, or the cubic's slope, of one sign at both ends, dips
// toward zero between them): only then may v have a root or z cross a level
// that its ends are on one side of. Two comparisons and a few sums: this is
// all most steps cost.
bool EventLocator::MayFold(const TrajectoryPoint& end) const {
    const double v0 = start_.V, v1 = end.V;
    if (!((v0 > 0 && v1 > 0) || (v0 < 0 && v1 < 0))) return true;
    return hermite_ && Folds(start_, end, v0 > 0 ? 1 : -1);
}

// For v of `sign` at both ends. The slope's derivative at s = 0 and 1 is
// 2 C2 and 2 (C2 + 3 C3), for the cubic's C2 and C3: it dips toward zero
// where they point toward zero at the start and away at the end.
bool EventLocator::Folds(const TrajectoryPoint& start, const TrajectoryPoint& end, double sign) {
    const double h = end.T - start.T;
    const double rise = end.Z - start.Z;
    const double c2 = (3 * rise - h * (2 * start.V + end.V)) * sign;
    const double c3 = (h * (start.V + end.V) - 2 * rise) * sign;
    return (c2 < 0) & (c2 + 3 * c3 > 0);
}

void EventLocator::Step(const TrajectoryPoint& end) {
    const bool fold = MayFold(end);
    end_ = end;
    step_ = end.T - start_.T;
    vKnown_ = false;
    const std::size_t before = events_.size();
    z_ = hermite_ ? StepCubic::Hermite(start_.Z, end.Z, step_ * start_.V, step_ * end.V)
                  : StepCubic::Line(start_.Z, end.Z);

    Watch& velocity = watches_[0];
    const bool mayTurn = velocity.ZeroPending || fold;
    if (mayTurn) {
        const StepCubic& v = VelocityCubic();
        double s = 0, f = start_.V;
        double extrema[2];
        const int n = hermite_ ? v.InnerExtrema(extrema) : 0;
        for (int i = 0; i < n; ++i) {
            const double fi = v.At(extrema[i]);
            Sample(velocity, v, s, f, extrema[i], fi);
            s = extrema[i];
            f = fi;
        }
        Sample(velocity, v, s, f, 1, end.V);
    } else {
        velocity.LastSign = SignOf(end.V);
    }

    if (watches_.size() > 1) {
        double extrema[2];
        const int n = hermite_ ? z_.InnerExtrema(extrema) : 0;
        double values[2];
        for (int i = 0; i < n; ++i) values[i] = z_.At(extrema[i]);
        for (std::size_t w = 1; w < watches_.size(); ++w) {
            Watch& level = watches_[w];
            const double f0 = start_.Z - level.Offset, f1 = end.Z - level.Offset;
            bool mayCross = level.ZeroPending || f1 == 0 || SignOf(f1) != level.LastSign;
            for (int i = 0; i < n && !mayCross; ++i)
                mayCross = values[i] - level.Offset == 0 || SignOf(values[i] - level.Offset) != level.LastSign;
            if (!mayCross) continue;
            double s = 0, f = f0;
            for (int i = 0; i < n; ++i) {
                const double fi = values[i] - level.Offset;
                Sample(level, z_, s, f, extrema[i], fi);
                s = extrema[i];
                f = fi;
            }
            Sample(level, z_, s, f, 1, f1);
        }
    }

    // Within one step the watches' events come out of time order.
    if (events_.size() - before > 1)
        std::sort(events_.begin() + static_cast<std::ptrdiff_t>(before), events_.end(),
                  [](const RunEvent& a, const RunEvent& b) { return a.T < b.T; });
    startAccelKnown_ = hermite_ && vKnown_;
    start_ = end;
}

}  // namespace zevlon
