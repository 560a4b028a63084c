// The events of the reference: each step of the Taylor series integrator is
// a polynomial in the time from its start, so the sign changes of v and of
// z - z* are found on the series itself, each to the working precision by a
// bracketed Newton iteration. Each series step is sampled at kSamples
// points, so two roots within one step are found unless they lie within
// an eighth of it (a step is about a tenth of the series' radius of
// convergence, far wider than any turn of the ball). Generic in the number
// type, as the integrator is.
#pragma once

#include <cmath>
#include <vector>

#include "numeric/bracketed_root.h"
#include "simulation/run_event.h"
#include "study/taylor_series.h"

namespace zevlon::study {

template <class Real>
struct SeriesEvent {
    EventKind Kind = EventKind::Apex;
    int Level = -1;
    Real T{}, Z{}, V{};
};

template <class Real>
class SeriesEventFinder {
public:
    static constexpr int kSamples = 8;

    SeriesEventFinder(const TaylorProblem<Real>& problem, const std::vector<double>& levels, int log2Width)
        : log2Width_(log2Width), origin_(problem.Equilibrium.value_or(Real(0))) {
        watches_.push_back({-1, Real(0), SignOf(problem.InitialV)});
        // The series of z is measured from the equilibrium, and so the levels.
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const Real level(levels[i]);
            watches_.push_back({static_cast<int>(i), level - origin_, SignOf(problem.InitialZ - level)});
        }
    }

    void operator()(const Real& start, const Real& step, const Real& scale, const std::vector<Real>& z,
                    const std::vector<Real>& v) {
        for (Watch& watch : watches_) {
            const std::vector<Real>& series = watch.Level < 0 ? v : z;
            const std::vector<Real>& rate = Derivative(series);
            Real from(0);
            Real fFrom = series[0] - watch.Offset;
            for (int j = 1; j <= kSamples; ++j) {
                const Real at = step * Real(j) / Real(kSamples);
                const Real f = Horner(series, at) - watch.Offset;
                const int sign = SignOf(f);
                if (sign != 0 && watch.LastSign != 0 && sign != watch.LastSign) {
                    // A sample exactly at zero left fFrom zero: the root is there.
                    Real root = from;
                    if (!(fFrom == Real(0))) {
                        const auto evaluate = [&](const Real& x, Real& value, Real& slope) {
                            value = Horner(series, x) - watch.Offset;
                            slope = Horner(rate, x);
                        };
                        const bool forward = step > Real(0);
                        const Real width = Real(std::ldexp(1.0, log2Width_)) * (forward ? step : Real(0) - step);
                        root = forward ? FindBracketedRoot(evaluate, from, at, fFrom, width)
                                       : FindBracketedRoot(evaluate, at, from, f, width);
                    }
                    Emit(watch, sign, start + root * scale, origin_ + Horner(z, root), Horner(v, root));
                }
                if (sign != 0) watch.LastSign = sign;
                // After a zero sample the bracket starts at it.
                if (sign != 0 || !(fFrom == Real(0))) {
                    from = at;
                    fFrom = f;
                }
            }
        }
    }

    std::vector<SeriesEvent<Real>> TakeEvents() { return std::move(events_); }

private:
    struct Watch {
        int Level;
        Real Offset;
        int LastSign;
    };

    static int SignOf(const Real& x) { return x > Real(0) ? 1 : x < Real(0) ? -1 : 0; }

    static Real Horner(const std::vector<Real>& coefficients, const Real& x) {
        Real sum = coefficients.back();
        for (std::size_t n = coefficients.size() - 1; n-- > 0;) sum = sum * x + coefficients[n];
        return sum;
    }

    // The series' derivative in the step's own variable, into a buffer
    // allocated once.
    const std::vector<Real>& Derivative(const std::vector<Real>& series) {
        derivative_.resize(series.size() - 1);
        for (std::size_t n = 1; n < series.size(); ++n) derivative_[n - 1] = series[n] * Real(static_cast<int>(n));
        return derivative_;
    }

    void Emit(const Watch& watch, int sign, const Real& t, const Real& z, const Real& v) {
        EventKind kind;
        if (watch.Level < 0) {
            kind = sign < 0 ? EventKind::Apex : EventKind::LowestPoint;
        } else {
            kind = sign > 0 ? EventKind::LevelUp : EventKind::LevelDown;
        }
        events_.push_back({kind, watch.Level, t, z, v});
    }

    int log2Width_;
    Real origin_;  // the equilibrium's height, or 0
    std::vector<Watch> watches_;
    std::vector<Real> derivative_;
    std::vector<SeriesEvent<Real>> events_;
};

}  // namespace zevlon::study
