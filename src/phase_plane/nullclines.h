// The nullclines over a view: where dz/dt = v vanishes (the axis v = 0) and
// where dv/dt vanishes, v = (rho g exp(-z/h) - g) / k, or without drag the
// vertical line z = z* through the equilibrium. Every point returned lies on
// its curve: the velocity nullcline is sampled at the view's positions and,
// where it leaves the view's band of velocities, ends at the exact position
// where it crosses the band's edge, so that no point lies beyond the double
// range and no segment stands in for a stretch the plot does not show.
#pragma once

#include <vector>

#include "phase_plane/plane_view.h"
#include "simulation/model.h"

namespace zevlon {

struct Nullclines {
    std::vector<PlanePolyline> PositionRate;  // dz/dt = 0
    std::vector<PlanePolyline> VelocityRate;  // dv/dt = 0
};

Nullclines ComputeNullclines(const ModelParams& params, const PlaneView& view);

}  // namespace zevlon
