/*
 * Turns a run's events into coloured, captioned marks for both charts. Show stores the events,
 * parameters and levels, and Refresh then pushes the phase portrait's marks to the plane aids,
 * while the time chart fetches its own through the overlay provider. Time marks are built anew at
 * each call, so they follow the quantity and decimal separator in force.
 */
#include "ui/charts/event_markers.h"

#include <QString>
#include <map>
#include <utility>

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
const QColor kUpColour(0, 130, 0);
const QColor kDownColour(200, 100, 0);

QColor EventColour(EventKind kind) {
    switch (kind) {
        case EventKind::Apex:
            return kApexColour;
        case EventKind::LowestPoint:
            return kLowestColour;
        case EventKind::LevelUp:
            return kUpColour;
        case EventKind::LevelDown:
            break;
    }
    // LevelDown breaks out of the switch to here, so the function returns a colour on every path.
    return kDownColour;
}

}  // namespace

EventMarkers::EventMarkers(MainWindow& form) : QObject(&form), form_(form) {
    form.Chart1->SetOverlayProvider([this](const OverlayView&) {
        ChartOverlay overlay;
        // shown_ is read at each call, so hiding the marks takes no more than a new request for
        // the overlay.
        if (shown_) overlay.markers = TimeMarkers();
        return overlay;
    });
}

void EventMarkers::Show(const std::vector<RunEvent>& events, const ModelParams& params,
                        const std::vector<double>& levels) {
    events_ = events;
    params_ = params;
    levels_ = levels;
    Refresh();
}

void EventMarkers::SetShown(bool shown) {
    shown_ = shown;
    Refresh();
}

void EventMarkers::Refresh() {
    // The aids keep their own list of these marks, so hiding them means handing over an empty one.
    form_.Aids().SetExtraMarkers(shown_ ? PhaseMarkers() : std::vector<OverlayMarker>{});
    form_.Chart1->RefreshOverlay();
}

// Passing params_ back leaves it unchanged. shown_ is kept too, so the next run's events appear
// without another SetShown.
void EventMarkers::Clear() { Show({}, params_, {}); }

std::vector<OverlayMarker> EventMarkers::TimeMarkers() const {
    const TimeQuantity quantity = form_.Aids().Quantity();
    const std::string separator = form_.DecimalSeparator();
    std::vector<OverlayMarker> markers;
    // Counted for each kind, and for each level apart.
    std::map<std::pair<EventKind, int>, int> ordinals;
    for (const RunEvent& event : events_) {
        // A key not yet in the map starts at 0, and the post-increment yields the count before
        // this event: two apexes with a crossing between them get 0 and 1, the crossing its own 0.
        const int ordinal = ordinals[{event.Kind, event.Level}]++;
        double y = event.Z;
        if (quantity == TimeQuantity::Velocity) y = event.V;
        if (quantity == TimeQuantity::Energy) y = MechanicalEnergy(params_, event.Z, event.V);
        // ShortestText's decimal point becomes the user's separator: with a comma, 0.5 reads 0,5.
        const auto text = [&separator](double value) {
            return QString::fromStdString(ShortestText(value))
                .replace(QLatin1Char('.'), QString::fromStdString(separator));
        };
        // A crossing's z is its level: what it tells is its speed.
        const QString value = IsTurningPoint(event.Kind) ? QStringLiteral(", z = ") + text(event.Z)
                                                         : QStringLiteral(", v = ") + text(event.V);
        markers.push_back({{event.T, y},
                           EventColour(event.Kind),
                           QString::fromStdString(study::EventCaption(event, ordinal, levels_))
                                   .replace(QLatin1Char('.'), QString::fromStdString(separator)) +
                               QStringLiteral(": t = ") + text(event.T) + value});
    }
    return markers;
}

// The same marks at (z, v): the time chart's readouts, the points moved.
std::vector<OverlayMarker> EventMarkers::PhaseMarkers() const {
    std::vector<OverlayMarker> markers;
    std::size_t i = 0;
    const std::vector<OverlayMarker> timed = TimeMarkers();
    for (const RunEvent& event : events_) {
        // TimeMarkers makes one mark for each event in the order of events_, so the running index
        // pairs them.
        OverlayMarker marker = timed[i++];
        marker.at = {event.Z, event.V};
        markers.push_back(marker);
    }
    return markers;
}

}  // namespace zevlon
