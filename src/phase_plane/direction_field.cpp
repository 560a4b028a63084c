#include "phase_plane/direction_field.h"

#include <algorithm>
#include <cmath>

namespace zevlon {

namespace {

// The rate of the velocity in extended precision, without the faults of the
// model's own evaluation: an arrow is only a picture of the direction.
Extended VelocityRate(const ModelParams& params, Extended z, Extended v) {
    const Extended buoyancy = Gravity * params.RelDensity * std::exp(-z / params.ScaleHeight);
    return (buoyancy - params.Drag * v) - Gravity;
}

}  // namespace

std::vector<FieldArrow> ComputeDirectionField(const ModelParams& params, const PlaneView& view, const FieldGrid& grid) {
    std::vector<FieldArrow> arrows;
    if (params.ScaleHeight == 0 || grid.Columns <= 0 || grid.Rows <= 0) return arrows;
    arrows.reserve(static_cast<std::size_t>(grid.Columns) * static_cast<std::size_t>(grid.Rows));
    const Extended zSpan = static_cast<Extended>(view.ZHi) - view.ZLo;
    const Extended vSpan = static_cast<Extended>(view.VHi) - view.VLo;
    // Pixels per unit of each axis, and the arrow's length in pixels.
    const Extended zScale = view.WidthPixels / zSpan, vScale = view.HeightPixels / vSpan;
    const Extended length =
        grid.LengthFraction * std::min(view.WidthPixels / grid.Columns, view.HeightPixels / grid.Rows);
    for (int row = 0; row < grid.Rows; ++row) {
        const Extended v = view.VLo + vSpan * (row + 0.5L) / grid.Rows;
        for (int column = 0; column < grid.Columns; ++column) {
            const Extended z = view.ZLo + zSpan * (column + 0.5L) / grid.Columns;
            // The direction on the screen, then half the length along it each way.
            const Extended dx = v * zScale, dy = VelocityRate(params, z, v) * vScale;
            const Extended norm = std::hypot(dx, dy);
            if (!(norm > 0) || !std::isfinite(norm)) continue;
            const Extended halfZ = length / 2 * (dx / norm) / zScale;
            const Extended halfV = length / 2 * (dy / norm) / vScale;
            arrows.push_back({.Tail = {static_cast<double>(z - halfZ), static_cast<double>(v - halfV)},
                              .Head = {static_cast<double>(z + halfZ), static_cast<double>(v + halfV)}});
        }
    }
    return arrows;
}

}  // namespace zevlon
