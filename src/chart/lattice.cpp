#include "chart/lattice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zevlon {

void Lattice::Activate(double anchor, int exponent) {
  active_ = true;
  saturated_ = false;
  anchor_ = anchor;
  SetExponent(exponent);
}

void Lattice::SetExponent(int exponent) {
  exponent_ = std::clamp(exponent, kMinExponent, kMaxExponent);
  width_ = std::ldexp(1.0, exponent_);
  halfInverse_ = std::ldexp(1.0, 1 - exponent_);
}

double Lattice::Key(double v) const {
  if (saturated_) return 0;
  // Halving first keeps v - anchor finite for any two finite doubles.
  const double key = std::floor((0.5 * v - 0.5 * anchor_) * halfInverse_);
  // All values that are not numbers share one cell so that they thin too.
  return std::isnan(key) ? -std::numeric_limits<double>::infinity() : key;
}

double Lattice::Snap(double v) const {
  if (!active_) return v;
  if (saturated_) return anchor_;
  return anchor_ + (Key(v) + 0.5) * width_;
}

}  // namespace zevlon
