// The standard step-size control of an embedded pair: the local error
// estimate weighed against rtol·|y| + atol component by component (the root
// mean square of the two ratios), a step accepted when that norm is at most
// 1, and the next step scaled by safety·norm^(-1/(q+1)) for an estimate of
// order q, within growth bounds; after a rejection it may not grow.
//
// Only IEEE operations (no pow from the C library, whose last bit is not
// specified), so the sequence of steps is the same on every machine.
#pragma once

namespace zevlon {

struct ErrorTolerances {
    double Relative = 0;  // rtol
    double Absolute = 0;  // atol
};

struct StepControlBounds {
    double Safety = 0.9;
    double MinFactor = 0.2;  // the most a step shrinks at once
    double MaxFactor = 5;    // the most it grows
};

// IntegerRoot(x, 5).
double FifthRoot(double x);

class StepSizeController {
public:
    // The exponent is 1/5: the embedded estimate of Dormand–Prince 5(4) is
    // of order 4.
    explicit StepSizeController(ErrorTolerances tolerances, StepControlBounds bounds = {});

    // The weighted root-mean-square norm of the error (errZ, errV) of a step
    // from (z0, v0) to (z1, v1); NaN for a non-finite estimate.
    double ErrorNorm(double z0, double v0, double z1, double v1, double errZ, double errV) const;

    struct Decision {
        bool Accepted = false;
        double NextStep = 0;  // after an accepted step the next one's, else the retry's
    };
    // A NaN or infinite norm rejects and shrinks by MinFactor.
    Decision Judge(double errorNorm, double step);

private:
    ErrorTolerances tolerances_;
    StepControlBounds bounds_;
    bool lastRejected_ = false;
};

}  // namespace zevlon
