#include "chart/lattice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zevlon {

namespace {

// Doubles other than NaN numbered in their order, both zeros as one.
std::int64_t Ordinal(double v) {
    const auto bits = std::bit_cast<std::int64_t>(v);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}

double FromOrdinal(std::int64_t ordinal) {
    return std::bit_cast<double>(ordinal < 0 ? std::numeric_limits<std::int64_t>::min() - ordinal : ordinal);
}

// Halfway between two ordinals, which may lie further apart than an
// int64 holds.
std::int64_t Midpoint(std::int64_t lo, std::int64_t hi) {
    const std::uint64_t gap = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + gap / 2);
}

}  // namespace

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

double Lattice::Reaching(double bound) const {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const auto reaches = [&](std::int64_t ordinal) { return Scaled(FromOrdinal(ordinal)) >= bound; };
    // Invariant: the answer lies in (lo, hi].
    std::int64_t lo = Ordinal(-kInfinity), hi = Ordinal(kInfinity);
    if (!reaches(hi)) return std::numeric_limits<double>::quiet_NaN();
    if (reaches(lo)) return -kInfinity;
    // The exact answer is mostly within an ulp or two of this estimate:
    // search outwards from it in growing steps, then halve.
    const double estimate = anchor_ + bound * width_;
    if (std::isfinite(estimate)) {
        const std::int64_t guess = Ordinal(estimate);
        const bool above = reaches(guess);
        (above ? hi : lo) = guess;
        for (std::uint64_t step = 1;; step *= 2) {
            const std::uint64_t room = above ? static_cast<std::uint64_t>(guess) - static_cast<std::uint64_t>(lo)
                                             : static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(guess);
            if (room <= step) break;
            const std::int64_t probe = static_cast<std::int64_t>(above ? static_cast<std::uint64_t>(guess) - step
                                                                       : static_cast<std::uint64_t>(guess) + step);
            if (reaches(probe) != above) {
                (above ? lo : hi) = probe;
                break;
            }
            (above ? hi : lo) = probe;
        }
    }
    while (static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) > 1) {
        const std::int64_t mid = Midpoint(lo, hi);
        (reaches(mid) ? hi : lo) = mid;
    }
    return FromOrdinal(hi);
}

}  // namespace zevlon
