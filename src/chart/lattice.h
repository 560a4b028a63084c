// The cells a chart store thins by along one axis: cells 2^exponent wide
// starting at an anchor. Points of one cell are drawn at the cell's centre,
// which makes a cell's stored representatives stand for all of its points
// pixel for pixel, however the plot is sized or the axis range falls.
#pragma once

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
  double Key(double v) const;
  // Where a point at `v` is drawn: the centre of its cell while active.
  double Snap(double v) const;

 private:
  bool active_ = false;
  bool saturated_ = false;
  double anchor_ = 0;
  int exponent_ = 0;
  double width_ = 1;
  double halfInverse_ = 1;  // 2 / width: keys are taken from halved values
};

}  // namespace zevlon
