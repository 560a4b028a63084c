#include "ui/charts/event_markers.h"

#include <QString>

#include "chart/chart_widget.h"
#include "numeric/number_text.h"
#include "simulation/energy.h"
#include "study/event_table_text.h"
#include "ui/charts/plane_aids.h"
#include "ui/form/main_window.h"

namespace zevlon {
namespace {

const QColor kApexColour(160, 0, 160);
const QColor kLowestColour(0, 140, 140);

}  // namespace

EventMarkers::EventMarkers(MainWindow& form) : QObject(&form), form_(form) {
    form.Chart1->SetOverlayProvider([this](const OverlayView&) {
        ChartOverlay overlay;
        if (shown_) overlay.markers = TimeMarkers();
        return overlay;
    });
}

void EventMarkers::Show(const std::vector<RunEvent>& events, const ModelParams& params) {
    events_ = events;
    params_ = params;
    Refresh();
}

void EventMarkers::SetShown(bool shown) {
    shown_ = shown;
    Refresh();
}

void EventMarkers::Refresh() {
    form_.Aids().SetExtraMarkers(shown_ ? PhaseMarkers() : std::vector<OverlayMarker>{});
    form_.Chart1->RefreshOverlay();
}

void EventMarkers::Clear() { Show({}, params_); }

std::vector<OverlayMarker> EventMarkers::TimeMarkers() const {
    const TimeQuantity quantity = form_.Aids().Quantity();
    const std::string separator = form_.DecimalSeparator();
    std::vector<OverlayMarker> markers;
    int ordinals[2] = {0, 0};
    for (const RunEvent& event : events_) {
        if (!IsTurningPoint(event.Kind)) continue;
        const int ordinal = ordinals[event.Kind == EventKind::Apex ? 0 : 1]++;
        double y = event.Z;
        if (quantity == TimeQuantity::Velocity) y = event.V;
        if (quantity == TimeQuantity::Energy) y = MechanicalEnergy(params_, event.Z, event.V);
        const auto text = [&separator](double value) {
            return QString::fromStdString(ShortestText(value))
                .replace(QLatin1Char('.'), QString::fromStdString(separator));
        };
        markers.push_back({{event.T, y},
                           event.Kind == EventKind::Apex ? kApexColour : kLowestColour,
                           QString::fromStdString(study::EventCaption(event, ordinal, {})) + QStringLiteral(": t = ") +
                               text(event.T) + QStringLiteral(", z = ") + text(event.Z)});
    }
    return markers;
}

// The same marks at (z, v): the time chart's readouts, the points moved.
std::vector<OverlayMarker> EventMarkers::PhaseMarkers() const {
    std::vector<OverlayMarker> markers;
    std::size_t i = 0;
    const std::vector<OverlayMarker> timed = TimeMarkers();
    for (const RunEvent& event : events_) {
        if (!IsTurningPoint(event.Kind)) continue;
        OverlayMarker marker = timed[i++];
        marker.at = {event.Z, event.V};
        markers.push_back(marker);
    }
    return markers;
}

}  // namespace zevlon
