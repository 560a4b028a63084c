// The part of the phase plane a chart shows: the position on the horizontal
// axis, the velocity on the vertical one, and the size of the plot in pixels
// (what the arrows of the field are normalised to and how finely the curves
// are sampled).
#pragma once

#include <vector>

namespace zevlon {

struct PlanePoint {
    double Z = 0;
    double V = 0;
};

using PlanePolyline = std::vector<PlanePoint>;

struct PlaneView {
    double ZLo = 0, ZHi = 1;
    double VLo = 0, VHi = 1;
    double WidthPixels = 1, HeightPixels = 1;
};

}  // namespace zevlon
