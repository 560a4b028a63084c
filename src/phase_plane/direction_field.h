// The direction field over a view: on a grid of cells, an arrow through each
// cell's centre along (dz/dt, dv/dt) = (v, dv/dt). Its length is fixed on the
// screen, not in data units, so the arrows read alike whatever the axes'
// scales; where the rates vanish or leave the range of numbers there is none.
#pragma once

#include <vector>

#include "phase_plane/plane_view.h"
#include "simulation/model.h"

namespace zevlon {

struct FieldArrow {
    PlanePoint Tail;
    PlanePoint Head;
};

struct FieldGrid {
    int Columns = 20;
    int Rows = 15;
    // Of the smaller side of a cell, on the screen.
    double LengthFraction = 0.7;
};

std::vector<FieldArrow> ComputeDirectionField(const ModelParams& params, const PlaneView& view,
                                              const FieldGrid& grid = {});

}  // namespace zevlon
