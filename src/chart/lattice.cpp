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

namespace {

// The least value whose key is at least `key`, walking from a guess that
// rounding leaves a few doubles off.
bool LeastWithKeyAtLeast(const Lattice& lattice, double key, double guess, double& least) {
  constexpr int kMaxSteps = 64;
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (!std::isfinite(guess)) return false;
  double x = guess;
  if (lattice.Key(x) >= key) {
    for (int step = 0;; ++step) {
      const double below = std::nextafter(x, -kInfinity);
      if (lattice.Key(below) < key) break;
      if (step == kMaxSteps) return false;
      x = below;
    }
  } else {
    for (int step = 0; lattice.Key(x) < key; ++step) {
      if (step == kMaxSteps) return false;
      x = std::nextafter(x, kInfinity);
    }
  }
  least = x;
  return true;
}

}  // namespace

bool Lattice::CellEdges(double key, double& from, double& to) const {
  // Beyond 2^52 consecutive keys are no longer all doubles.
  if (!active_ || saturated_ || !(std::fabs(key) < 0x1p52)) return false;
  return LeastWithKeyAtLeast(*this, key, anchor_ + key * width_, from) &&
         LeastWithKeyAtLeast(*this, key + 1, anchor_ + (key + 1) * width_, to);
}

}  // namespace zevlon
