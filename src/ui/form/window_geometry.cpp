#include "ui/form/window_geometry.h"

#include <algorithm>

namespace zevlon {

namespace {

const QRect kLayoutTimeChart(368, 48, 400, 250);
const QRect kLayoutPhaseChart(376, 312, 400, 250);

}  // namespace

// Both charts widen by all the extra width; the time chart takes the upper
// half of the extra height and the phase portrait, pushed down by it, the
// rest, so the gap between them stays as the layout has it.
ChartPlaces ChartPlacesFor(QSize client) {
    const int extraWidth = std::max(0, client.width() - kLayoutClientSize.width());
    const int extraHeight = std::max(0, client.height() - kLayoutClientSize.height());
    const int upper = extraHeight / 2;
    const int lower = extraHeight - upper;
    ChartPlaces places{kLayoutTimeChart, kLayoutPhaseChart};
    places.Time.setSize(kLayoutTimeChart.size() + QSize(extraWidth, upper));
    places.Phase.moveTop(kLayoutPhaseChart.top() + upper);
    places.Phase.setSize(kLayoutPhaseChart.size() + QSize(extraWidth, lower));
    return places;
}

}  // namespace zevlon
