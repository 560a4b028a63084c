// ui/charts/: what the two charts show beyond the accepted curves. The phase
// plane's aids (equilibrium, nullclines, direction field, earlier runs, step
// dots, the time chart's quantity) and deep zooms, whose finer points come from
// replays of the accepted pass.
//
// The teaching aids of the two charts, switched from their own items of the
// form's command menu and kept between sessions: on the phase portrait the equilibrium, the
// nullclines, the direction field and the earlier runs' curves, on both the
// dots at the steps, and on the time chart the quantity plotted against time
// (z, v or the mechanical energy E). A double click on the phase portrait
// starts a run from the clicked point. Every aid is off until switched on.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/point_store.h"
#include "simulation/model.h"
#include "ui/charts/plane_overlay.h"
#include "ui/run/chart_store_sink.h"

namespace zevlon {

class MainWindow;
struct RunOutcome;

class PlaneAids : public QObject {
    Q_OBJECT
public:
    enum class Aid { Equilibrium, Nullclines, DirectionField, KeepCurves, StepDots };

    // Adds the items to the form's command registry, with the states the
    // settings kept.
    explicit PlaneAids(MainWindow& form);
    ~PlaneAids() override;

    bool IsOn(Aid aid) const { return on_[static_cast<std::size_t>(aid)]; }
    void Switch(Aid aid, bool on);
    TimeQuantity Quantity() const { return quantity_; }
    // Shows `quantity` against time; the curves shown are replayed for it in
    // the background. Nothing happens during a run.
    void ChooseQuantity(TimeQuantity quantity);

    // START's side: the accepted run's curves are about to replace the
    // series; with earlier curves kept the shown ones become earlier ones.
    void BeforeNewCurves();
    void CurvesShown(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount);
    // NEW: every curve goes.
    void Cleared();
    // Marks drawn over the phase portrait besides the aids (the events' of
    // ui/charts/event_markers.h); they go with NEW.
    void SetExtraMarkers(std::vector<OverlayMarker> markers);

private:
    struct ShownRun {
        ModelParams Params;
        RunSettings Settings;
        std::int32_t StepCount = 0;
    };

    static constexpr std::size_t kAidCount = 5;

    void AddCommands();
    void AddToggle(const QString& text, const QString& help, Aid aid, QWidget* owner);
    void ForgetEarlierCurves();
    void ApplyQuantity(TimeQuantity quantity);
    void StartFromPoint(double z, double v);
    ChartOverlay Overlay(const OverlayView& view) const;
    PlaneAidsShown Shown() const;

    // Switching the quantity replays every run shown, oldest first, in the
    // background; the charts change once all are done.
    void ReplayNext();
    void ReplayFinished(RunOutcome outcome);

    MainWindow& form_;
    std::array<bool, kAidCount> on_{};  // by Aid
    TimeQuantity quantity_ = TimeQuantity::Position;

    std::deque<ShownRun> earlierRuns_;   // oldest first, as the charts keep them
    std::optional<ShownRun> newestRun_;  // the curves the series show
    // The model the plane's aids are drawn for: the last run's, after NEW too.
    std::optional<ModelParams> planeParams_;
    std::vector<OverlayMarker> extraMarkers_;

    struct Replays {
        TimeQuantity Quantity;
        std::vector<ShownRun> Runs;
        std::vector<PointStore> Curves;
        std::unique_ptr<ChartStoreDestination> Destination;  // of the curve being replayed
    };
    std::optional<Replays> replays_;
};

// The title of the time chart for each quantity; "X(t)" for the position.
QString TimeChartTitle(TimeQuantity quantity);

}  // namespace zevlon
