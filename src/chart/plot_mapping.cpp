/*
 * Works out each axis's pixels per halved data unit once, then turns a pixel back into data by
 * dividing by it and doubling.
 */
#include "chart/plot_mapping.h"

namespace zevlon {

PlotMapping::PlotMapping(const QRect& wall, AxisRange x, AxisRange y, const Lattice& xCells, const Lattice& yCells)
    : wall_(wall),
      x_(x),
      y_(y),
      xCells_(xCells),
      yCells_(yCells),
      left_(wall.left()),
      bottom_(wall.bottom()),
      xHalfLo_(0.5 * x.lo),
      yHalfLo_(0.5 * y.lo),
      xFactor_((wall.right() - wall.left()) / (0.5 * x.hi - 0.5 * x.lo)),
      yFactor_((wall.bottom() - wall.top()) / (0.5 * y.hi - 0.5 * y.lo)) {}

double PlotMapping::XAt(double px) const { return 2 * (xHalfLo_ + (px - left_) / xFactor_); }

// Pixel rows count downwards, so the offset is measured up from bottom_.
double PlotMapping::YAt(double py) const { return 2 * (yHalfLo_ + (bottom_ - py) / yFactor_); }

}  // namespace zevlon
