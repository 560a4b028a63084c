// A root of a function known to change sign over a bracket, by Newton's
// method kept inside the bracket: a Newton step that would leave it, or that
// fails to halve it, is replaced by bisection, so the root is found at
// Newton's speed where the function is smooth and never lost where it is
// not. Generic in the number type, so that the events of a pass (double) and
// of the reference (quadruple) share it.
#pragma once

namespace zevlon {

// `evaluate(x, value, slope)` gives f(x) and f'(x). Needs f(lo) and f(hi)
// of opposite signs (fLo is f(lo)); returns x in [lo, hi] with f(x) == 0 or
// a bracket no wider than `width`.
template <class Real, class Evaluate>
Real FindBracketedRoot(const Evaluate& evaluate, Real lo, Real hi, Real fLo, Real width) {
    const bool rising = fLo < Real(0);
    Real x = (lo + hi) / Real(2);
    Real lastMove = hi - lo;
    for (int iteration = 0; iteration < 200; ++iteration) {
        Real value{}, slope{};
        evaluate(x, value, slope);
        if (value == Real(0)) return x;
        // Keep the bracket around the sign change.
        if ((value < Real(0)) == rising) {
            lo = x;
        } else {
            hi = x;
        }
        if (!(hi - lo > width)) return (lo + hi) / Real(2);
        Real next = (lo + hi) / Real(2);
        if (!(slope == Real(0))) {
            const Real newton = x - value / slope;
            const Real move = newton > x ? newton - x : x - newton;
            if (newton > lo && newton < hi && move + move < lastMove) next = newton;
        }
        lastMove = next > x ? next - x : x - next;
        if (lastMove == Real(0)) return x;
        x = next;
    }
    return x;
}

}  // namespace zevlon
