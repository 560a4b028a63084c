/*
 * Turns the model's parameters and the visible range into things a chart can draw: arrows for the
 * direction field, dashed polylines for the nullclines and a labelled marker for the equilibrium.
 * PlaneOverlay asks the phase_plane functions for each aid switched on and converts their z and v
 * to the chart's x and y. Nothing is kept between calls, so a new view needs a new overlay.
 * PlaneLegend draws on the same colour constants, which keeps the legend in step with the picture.
 */
#include "ui/charts/plane_overlay.h"

#include <cstdio>
#include <cstdlib>

#include "numeric/number_text.h"
#include "phase_plane/direction_field.h"
#include "phase_plane/equilibrium.h"
#include "phase_plane/nullclines.h"

namespace zevlon {

namespace {

const QColor kArrowColour(90, 90, 90);
const QColor kPositionNullclineColour(0, 120, 0);    // dz/dt = 0
const QColor kVelocityNullclineColour(170, 0, 170);  // dv/dt = 0
const QColor kEquilibriumColour(255, 220, 0);

PlaneView ViewOf(const OverlayView& view) {
    return {.ZLo = view.x.lo,
            .ZHi = view.x.hi,
            .VLo = view.y.lo,
            .VHi = view.y.hi,
            .WidthPixels = static_cast<double>(view.plotPixels.width()),
            .HeightPixels = static_cast<double>(view.plotPixels.height())};
}

OverlayPolyline Line(const PlanePolyline& points, const QColor& colour) {
    std::vector<OverlayPoint> data;
    data.reserve(points.size());
    for (const PlanePoint& p : points) data.push_back({p.Z, p.V});
    return {.points = std::move(data), .colour = colour, .style = Qt::DashLine};
}

// Rounds by printing and reading back: 0.524683 with 4 digits becomes "0.5247", then 0.5247. Both
// calls use the C locale's decimal point, so they agree whatever it is. The 32 characters suffice
// for a handful of digits with sign, point and exponent; a much larger `digits` would be cut
// short.
double ToSignificantDigits(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return std::strtod(text, nullptr);
}

}  // namespace

QString EquilibriumReadout(const ModelParams& params, std::string_view decimalSeparator) {
    const std::optional<Equilibrium> rest = FindEquilibrium(params);
    if (!rest) return {};
    // Adding 0.0 turns a negative zero into plain zero, so the text cannot read "-0".
    const std::string z = FloatToText(ToSignificantDigits(rest->Z, 4) + 0.0, decimalSeparator);
    return QStringLiteral("Равновесие (%1): z = %2; v = 0")
        .arg(QString::fromUtf8(EquilibriumKindName(rest->Kind)), QString::fromStdString(z));
}

// Entries follow the switches alone, in the order field, nullclines, equilibrium; the view and the
// parameters play no part.
std::vector<LegendEntry> PlaneLegend(const PlaneAidsShown& shown) {
    std::vector<LegendEntry> legend;
    if (shown.DirectionField) legend.push_back(LegendLine(QStringLiteral("поле направлений"), kArrowColour));
    if (shown.Nullclines) {
        legend.push_back(LegendLine(QStringLiteral("dz/dt = 0"), kPositionNullclineColour, Qt::DashLine));
        legend.push_back(LegendLine(QStringLiteral("dv/dt = 0"), kVelocityNullclineColour, Qt::DashLine));
    }
    if (shown.Equilibrium)
        legend.push_back(LegendMarks(QStringLiteral("равновесие"), kEquilibriumColour, MarkerShape::Circle));
    return legend;
}

ChartOverlay PlaneOverlay(const ModelParams& params, const PlaneAidsShown& shown, const OverlayView& view,
                          std::string_view decimalSeparator) {
    ChartOverlay overlay;
    const PlaneView plane = ViewOf(view);
    if (shown.DirectionField) {
        overlay.arrowColour = kArrowColour;
        for (const FieldArrow& arrow : ComputeDirectionField(params, plane))
            overlay.arrows.push_back({{arrow.Tail.Z, arrow.Tail.V}, {arrow.Head.Z, arrow.Head.V}});
    }
    if (shown.Nullclines) {
        const Nullclines lines = ComputeNullclines(params, plane);
        for (const PlanePolyline& line : lines.PositionRate)
            overlay.polylines.push_back(Line(line, kPositionNullclineColour));
        for (const PlanePolyline& line : lines.VelocityRate)
            overlay.polylines.push_back(Line(line, kVelocityNullclineColour));
    }
    if (shown.Equilibrium) {
        // A model without an equilibrium gets no marker, even with the aid on.
        if (const std::optional<Equilibrium> rest = FindEquilibrium(params))
            overlay.markers.push_back(
                {{rest->Z, rest->V}, kEquilibriumColour, EquilibriumReadout(params, decimalSeparator)});
    }
    return overlay;
}

}  // namespace zevlon
