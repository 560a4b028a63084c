// The one mapping from data to the pixels of a chart's plot rectangle, used
// for everything a series draws, so that the stored points and every point
// land on exactly the same pixels.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <cmath>

#include "chart/lattice.h"

namespace zevlon {

struct AxisRange {
    double lo;
    double hi;
    bool operator==(const AxisRange&) const = default;
};

class PlotMapping {
public:
    // `lo` maps to the wall's first pixel and `hi` to its last, on each axis;
    // values are first snapped to the store's cells.
    PlotMapping(const QRect& wall, AxisRange x, AxisRange y, const Lattice& xCells, const Lattice& yCells);

    QPoint ToPixel(double x, double y) const {
        const double px = left_ + (0.5 * xCells_.Snap(x) - xHalfLo_) * xFactor_;
        const double py = bottom_ - (0.5 * yCells_.Snap(y) - yHalfLo_) * yFactor_;
        return QPoint(Clamped(px), Clamped(py));
    }

    // The same place before rounding to a pixel, for vector drawings.
    QPointF ToPointF(double x, double y) const {
        return QPointF(left_ + (0.5 * xCells_.Snap(x) - xHalfLo_) * xFactor_,
                       bottom_ - (0.5 * yCells_.Snap(y) - yHalfLo_) * yFactor_);
    }

    // The data at a pixel, for the mouse.
    double XAt(double px) const;
    double YAt(double py) const;

    const QRect& Wall() const { return wall_; }
    AxisRange XRange() const { return x_; }
    AxisRange YRange() const { return y_; }

private:
    // Far outside the plot a pixel only needs to keep its side.
    static int Clamped(double v) {
        constexpr double kLimit = 1 << 24;
        const double rounded = std::floor(v + 0.5);
        if (!(rounded > -kLimit)) return -static_cast<int>(kLimit);
        if (!(rounded < kLimit)) return static_cast<int>(kLimit);
        return static_cast<int>(rounded);
    }

    QRect wall_;
    AxisRange x_, y_;
    Lattice xCells_, yCells_;
    double left_, bottom_;
    // Halved values keep differences of any two finite doubles finite.
    double xHalfLo_, yHalfLo_, xFactor_, yFactor_;
};

}  // namespace zevlon
