// The accepted run's turning points and level crossings marked on both
// charts: on the time chart at (t, the quantity it shows), on the phase
// portrait at (z, v), each mark's readout naming the event ("вершина 1:
// t = …, z = …", "z = 1 вниз 1: t = …, v = …"). Drawn while
// the window «События» is open, for the curves shown: set when a START ends
// with them, gone with NEW.
#pragma once

#include <QObject>
#include <vector>

#include "chart/chart_overlay.h"
#include "simulation/model.h"
#include "simulation/run_event.h"

namespace zevlon {

class MainWindow;

class EventMarkers : public QObject {
    Q_OBJECT
public:
    // Draws over the time chart, which has no overlay of its own, and hands
    // the phase portrait's marks to its aids.
    explicit EventMarkers(MainWindow& form);

    // `levels` the request's, which the crossings' Level indexes.
    void Show(const std::vector<RunEvent>& events, const ModelParams& params, const std::vector<double>& levels);
    void Clear();
    void SetShown(bool shown);
    // The time chart's marks for what it shows now (for tests).
    std::vector<OverlayMarker> TimeMarkers() const;
    const std::vector<RunEvent>& Events() const { return events_; }

private:
    std::vector<OverlayMarker> PhaseMarkers() const;
    void Refresh();

    MainWindow& form_;
    std::vector<RunEvent> events_;
    ModelParams params_;
    std::vector<double> levels_;
    bool shown_ = false;
};

}  // namespace zevlon
