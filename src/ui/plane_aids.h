// The teaching aids of the two charts, switched from their context menus and
// kept between sessions: on the phase portrait the equilibrium, the
// nullclines, the direction field and the earlier runs' curves, on both the
// dots at the steps, and on the time chart the quantity plotted against time
// (z, v or the mechanical energy E). A double click on the phase portrait
// starts a run from the clicked point. Every aid is off until switched on.
#pragma once

#include <QObject>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "chart/point_store.h"
#include "simulation/model.h"
#include "ui/chart_store_sink.h"
#include "ui/plane_overlay.h"

class QAction;
class QActionGroup;
class QMenu;

namespace zevlon {

class MainWindow;
struct RunOutcome;

class PlaneAids : public QObject {
    Q_OBJECT
public:
    enum class Aid { Equilibrium, Nullclines, DirectionField, KeepCurves, StepDots };

    PlaneAids(MainWindow& form, QMenu& timeMenu, QMenu& phaseMenu);
    ~PlaneAids() override;

    TimeQuantity Quantity() const { return quantity_; }
    // The checkable menu items, as the menus hold them.
    QAction& Action(Aid aid) const;
    QAction& QuantityAction(TimeQuantity quantity) const;

    // START's side: the accepted run's curves are about to replace the
    // series; with earlier curves kept the shown ones become earlier ones.
    void BeforeNewCurves();
    void CurvesShown(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount);
    // NEW: every curve goes.
    void Cleared();

private:
    struct ShownRun {
        ModelParams Params;
        RunSettings Settings;
        std::int32_t StepCount = 0;
    };

    QAction* AddToggle(QMenu& menu, const QString& text, Aid aid);
    void CreateQuantityItems(QMenu& menu);
    void Toggled(Aid aid, bool on);
    void ForgetEarlierCurves();
    void ApplyQuantity(TimeQuantity quantity);
    void StartFromPoint(double z, double v);
    ChartOverlay Overlay(const OverlayView& view) const;

    // Switching the quantity replays every run shown, oldest first, in the
    // background; the charts change once all are done.
    void ChooseQuantity(TimeQuantity quantity);
    void ReplayNext();
    void ReplayFinished(RunOutcome outcome);

    MainWindow& form_;
    std::vector<QAction*> toggles_;  // by Aid
    QActionGroup* quantityGroup_;
    std::vector<QAction*> quantityActions_;  // by TimeQuantity
    TimeQuantity quantity_ = TimeQuantity::Position;

    std::deque<ShownRun> earlierRuns_;   // oldest first, as the charts keep them
    std::optional<ShownRun> newestRun_;  // the curves the series show
    // The model the plane's aids are drawn for: the last run's, after NEW too.
    std::optional<ModelParams> planeParams_;

    struct Replays {
        TimeQuantity Quantity;
        std::vector<ShownRun> Runs;
        std::vector<PointStore> Curves;
        std::unique_ptr<ChartStoreSink> Sink;
    };
    std::optional<Replays> replays_;
};

// The title of the time chart for each quantity; "X(t)" for the position.
QString TimeChartTitle(TimeQuantity quantity);

}  // namespace zevlon
