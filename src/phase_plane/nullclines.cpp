#include "phase_plane/nullclines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "phase_plane/equilibrium.h"

namespace zevlon {

namespace {

// Samples two pixels apart: the curve is monotone and convex in z, so the
// chords between them stay within a pixel of it.
constexpr double kPixelsPerSample = 2;

// The band the curve is followed in: the view and as much again above and
// below, so that its ends lie outside the plot, which clips them.
struct Band {
    Extended lo, hi;
};

Band BandOf(const PlaneView& view) {
    const Extended span = static_cast<Extended>(view.VHi) - view.VLo;
    constexpr Extended kMax = std::numeric_limits<double>::max();
    return {std::max(view.VLo - span, -kMax), std::min(view.VHi + span, kMax)};
}

// v on the velocity nullcline at z, in extended precision (no fault: an
// exponential beyond the extended range is an infinity).
Extended NullVelocity(const ModelParams& params, Extended z) {
    const Extended buoyancy = Gravity * params.RelDensity * std::exp(-z / params.ScaleHeight);
    return (buoyancy - Gravity) / params.Drag;
}

// The position where the curve reaches v, inverting v = (rho g e^(-z/h) - g)/k.
Extended NullPosition(const ModelParams& params, Extended v) {
    return -params.ScaleHeight * std::log((params.Drag * v + Gravity) / (Gravity * params.RelDensity));
}

bool InBand(const Band& band, Extended v) { return v >= band.lo && v <= band.hi; }

// The edge of the band a value outside it lies beyond.
Extended EdgeBeyond(const Band& band, Extended v) { return v > band.hi ? band.hi : band.lo; }

PlanePoint Point(Extended z, Extended v) { return {static_cast<double>(z), static_cast<double>(v)}; }

// Walks the samples, keeping the stretches inside the band; a stretch that
// enters or leaves it gets the exact crossing as its end. The curve is
// monotone in z, so between two samples it crosses each edge at most once.
// NaN (no buoyancy times an infinite exponential) breaks the curve.
std::vector<PlanePolyline> TraceVelocityNullcline(const ModelParams& params, const PlaneView& view) {
    const Band band = BandOf(view);
    const auto crossing = [&](Extended edge) { return Point(NullPosition(params, edge), edge); };
    const int samples = std::max(2, static_cast<int>(std::ceil(view.WidthPixels / kPixelsPerSample)) + 1);
    const Extended zLo = view.ZLo, zSpan = static_cast<Extended>(view.ZHi) - view.ZLo;
    std::vector<PlanePolyline> lines;
    PlanePolyline current;
    Extended previous = std::numeric_limits<Extended>::quiet_NaN();
    for (int i = 0; i < samples; ++i) {
        const Extended z = i + 1 == samples ? static_cast<Extended>(view.ZHi) : zLo + zSpan * i / (samples - 1);
        const Extended v = NullVelocity(params, z);
        const bool inside = InBand(band, v), wasInside = InBand(band, previous);
        const bool bothNumbers = !std::isnan(v) && !std::isnan(previous);
        if (wasInside && !inside) {
            if (bothNumbers) current.push_back(crossing(EdgeBeyond(band, v)));
            lines.push_back(std::move(current));
            current.clear();
        } else if (!wasInside && inside && bothNumbers) {
            current.push_back(crossing(EdgeBeyond(band, previous)));
        } else if (!wasInside && !inside && bothNumbers && EdgeBeyond(band, v) != EdgeBeyond(band, previous)) {
            lines.push_back({crossing(EdgeBeyond(band, previous)), crossing(EdgeBeyond(band, v))});
        }
        if (inside) current.push_back(Point(z, v));
        previous = v;
    }
    lines.push_back(std::move(current));
    std::erase_if(lines, [](const PlanePolyline& line) { return line.size() < 2; });
    return lines;
}

}  // namespace

Nullclines ComputeNullclines(const ModelParams& params, const PlaneView& view) {
    Nullclines result;
    if (view.VLo <= 0 && view.VHi >= 0) result.PositionRate.push_back({{view.ZLo, 0}, {view.ZHi, 0}});
    if (params.ScaleHeight == 0) return result;
    if (params.Drag != 0) {
        result.VelocityRate = TraceVelocityNullcline(params, view);
    } else if (const auto rest = FindEquilibrium(params); rest && rest->Z >= view.ZLo && rest->Z <= view.ZHi) {
        const Band band = BandOf(view);
        result.VelocityRate.push_back({Point(rest->Z, band.lo), Point(rest->Z, band.hi)});
    }
    return result;
}

}  // namespace zevlon
