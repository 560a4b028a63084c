#include "chart/lattice.h"

#include <algorithm>
#include <cmath>

namespace zevlon {

void Lattice::Activate(double anchor, int exponent) {
    active_ = true;
    saturated_ = false;
    anchor_ = anchor;
    halfAnchor_ = 0.5 * anchor;
    SetExponent(exponent);
}

void Lattice::SetExponent(int exponent) {
    exponent_ = std::clamp(exponent, kMinExponent, kMaxExponent);
    width_ = std::ldexp(1.0, exponent_);
    halfInverse_ = std::ldexp(1.0, 1 - exponent_);
}

}  // namespace zevlon
