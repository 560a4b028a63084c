// The cells a chart store thins by along one axis: cells 2^exponent wide
// starting at an anchor. Points of one cell are drawn at the cell's centre,
// which makes a cell's stored representatives stand for all of its points
// pixel for pixel, however the plot is sized or the axis range falls.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace zevlon {

class Lattice {
public:
    // Narrowest and widest cells: every width in between and its reciprocal
    // are exact doubles, so keys and centres never overflow on their own.
    static constexpr int kMinExponent = -1000;
    static constexpr int kMaxExponent = 1000;

    bool Active() const { return active_; }
    bool Saturated() const { return saturated_; }
    int Exponent() const { return exponent_; }
    double Anchor() const { return anchor_; }

    void Activate(double anchor, int exponent);
    void SetExponent(int exponent);
    // Puts every value in one cell: the last resort that keeps the bound
    // when no cell width thins a series enough.
    void Saturate() { saturated_ = true; }
    void Reset() { *this = Lattice(); }

    // The index of the cell holding `v`; only meaningful while active.
    // Values that are not numbers share one cell so that they thin too.
    double Key(double v) const {
        if (saturated_) return 0;
        const double key = Floor(Scaled(v));
        return key == key ? key : -std::numeric_limits<double>::infinity();
    }

    // `v` in cell widths from the anchor; its floor is the key. A value lies
    // in the cell of a key k below 2^52 exactly when k <= Scaled(v) < k + 1,
    // which tells a point's cell apart from a neighbour's with no rounding.
    double Scaled(double v) const {
        // Halving first keeps v - anchor finite for any two finite doubles.
        return (0.5 * v - halfAnchor_) * halfInverse_;
    }

    // The least value whose Scaled() is at least `bound`, NaN when none is.
    // With a finite anchor Scaled() never decreases as `v` grows, so the
    // values in the cell of a key k are exactly those in
    // [Reaching(k), Reaching(k + 1)): two compares test a value's cell.
    double Reaching(double bound) const;

    // Where a point at `v` is drawn: the centre of its cell while active.
    double Snap(double v) const {
        if (!active_) return v;
        if (saturated_) return anchor_;
        return anchor_ + (Key(v) + 0.5) * width_;
    }

    // std::floor is a library call on the baseline x86-64 target, and keys
    // are taken for every point added and every point painted.
    static double Floor(double v) {
        constexpr double kAllIntegral = 0x1p52;  // from here on every double is whole
        if (!(std::fabs(v) < kAllIntegral)) return v;
        // Without a branch: keys of points either side of the anchor alternate.
        const std::int64_t truncated = static_cast<std::int64_t>(v);
        return static_cast<double>(truncated - (static_cast<double>(truncated) > v));
    }

private:
    bool active_ = false;
    bool saturated_ = false;
    double anchor_ = 0;
    double halfAnchor_ = 0;
    int exponent_ = 0;
    double width_ = 1;
    double halfInverse_ = 1;  // 2 / width: keys are taken from halved values
};

}  // namespace zevlon
