#include "simulation/event_locator.h"

#include <algorithm>
#include <cmath>

#include "numeric/bracketed_root.h"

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
        watches_.push_back({.Level = static_cast<int>(i), .Offset = request.Levels[i], .LastSign = f == 0 ? 0 : SignOf(f), .AtZero = {}});
    }
    // Growing past this takes an allocation per so many events, never per step.
    events_.reserve(64);
}

void EventLocator::OnPoints(std::span<const TrajectoryPoint> points) {
    for (const TrajectoryPoint& point : points) Step(point);
}

double EventLocator::AccelerationAt(const TrajectoryPoint& point) const { return rates_.Acceleration(point.V, point.Z); }

// The Hermite cubic of v needs the accelerations at the step's ends, which
// the Runge-Kutta step does not keep: they are computed only for a step
// where v may change sign or an event needs its v.
const StepCubic& EventLocator::VelocityCubic() {
    if (!vKnown_) {
        if (hermite_) {
            const double a0 = startAccelKnown_ ? startAccel_ : AccelerationAt(start_);
            const double a1 = AccelerationAt(end_);
            v_ = StepCubic::Hermite(start_.V, end_.V, step_ * a0, step_ * a1);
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

void EventLocator::Step(const TrajectoryPoint& end) {
    end_ = end;
    step_ = end.T - start_.T;
    vKnown_ = false;
    const std::size_t before = events_.size();
    z_ = hermite_ ? StepCubic::Hermite(start_.Z, end.Z, step_ * start_.V, step_ * end.V)
                  : StepCubic::Line(start_.Z, end.Z);

    Watch& velocity = watches_[0];
    bool mayTurn = velocity.ZeroPending || start_.V == 0 || end.V == 0 || SignOf(start_.V) != SignOf(end.V);
    if (hermite_ && !mayTurn && z_.C3 != 0) {
        // Where z's cubic shows v falling toward zero and rising again
        // inside the step, v itself may touch or cross zero twice.
        const double s = -z_.C2 / (3 * z_.C3);
        if (s > 0 && s < 1) {
            const double inner = z_.SlopeAt(s) * SignOf(start_.V);
            mayTurn = inner < std::min(std::fabs(z_.C1), std::fabs(z_.SlopeAt(1)));
        }
    }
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
            for (int i = 0; i < n && !mayCross; ++i) mayCross = values[i] - level.Offset == 0 ||
                                                                SignOf(values[i] - level.Offset) != level.LastSign;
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
