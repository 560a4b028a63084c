// What the phase portrait shows of the plane itself, as the chart's overlay
// for one view: the equilibrium with its type, the two nullclines and the
// direction field, each when switched on.
#pragma once

#include <string_view>
#include <vector>

#include "chart/chart_overlay.h"
#include "chart/picture_notes.h"
#include "simulation/model.h"

namespace zevlon {

struct PlaneAidsShown {
    bool Equilibrium = false;
    bool Nullclines = false;
    bool DirectionField = false;

    bool Any() const { return Equilibrium || Nullclines || DirectionField; }
};

ChartOverlay PlaneOverlay(const ModelParams& params, const PlaneAidsShown& shown, const OverlayView& view,
                          std::string_view decimalSeparator);

// The legend of the aids `shown`, with their colours and lines.
std::vector<LegendEntry> PlaneLegend(const PlaneAidsShown& shown);

// "Равновесие (устойчивый фокус): z = 0,5247; v = 0", the position to four
// significant digits by the window's number rule.
QString EquilibriumReadout(const ModelParams& params, std::string_view decimalSeparator);

}  // namespace zevlon
