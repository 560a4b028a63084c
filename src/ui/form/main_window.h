// ui/form/: the form itself. The window and its layout, the table of its
// fields, the commands behind the buttons and their one dispatcher, the
// command menu with its shortcuts and the help that lists them, and what a
// keyboard user or a screen reader meets. Every other room of ui/ is reached
// from here.
//
// The program's one window, Form2: the seven input fields with their captions,
// the method selector, the three buttons, the output field for the step and
// the two charts, at the positions of the layout for 96 pixels per inch. The
// window is never smaller than the layout; larger, the charts grow.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

#include "simulation/model.h"
#include "ui/form/command_dispatch.h"
#include "ui/form/decimal_separator.h"
#include "ui/run/background_run.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zevlon {

class ChartWidget;
class CommandRegistry;
class HelpWindow;
class DetailReplay;
class LineSeries;
class ResultCommands;
class ScenarioCommands;
class RunProgressDialog;
class MethodSelector;
class PlaneAids;
class Exploration;
struct FormField;
class MomentMarker;
class PlaybackWindow;
class FamilyCommands;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The window deletes itself when it is closed.
    explicit MainWindow(QWidget* parent = nullptr);

    // The controls under their designer names, which are also their object
    // names; all are children of the window. The fields and their captions
    // are made from the form table (form_fields.h).
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QLabel* Label4;
    QLineEdit* Edit4;
    QLabel* Label6;
    QLineEdit* Edit7;
    QLabel* Label7;
    QLineEdit* Edit8;
    QLabel* Label5;
    QLineEdit* Edit6;
    QLabel* Label10;
    QLineEdit* Edit9;
    MethodSelector* RadioGroup1;
    QPushButton* Button3;
    QPushButton* Button2;
    QPushButton* Button1;
    ChartWidget* Chart1;
    ChartWidget* Chart2;
    LineSeries* Series1;  // position against time, owned by Chart1
    LineSeries* Series2;  // the phase portrait, owned by Chart2

    // The commands behind the buttons (commands.cpp). They catch nothing.
    void Button1Click();  // EXIT
    void Button2Click();  // START
    void Button3Click();  // NEW

    // The inputs of the last START, kept even when it failed part-way.
    const ModelParams& Params() const { return params_; }
    const RunSettings& Settings() const { return settings_; }

    const std::string& DecimalSeparator() const { return separators_.Decimal; }
    // Where the regional settings are read from, at once and on every change
    // of settings (the user's locale unless replaced, as tests do).
    void SetRegionalSettingsSource(std::function<RegionalSeparators()> source);
    CommandDispatcher& Commands() { return commands_; }

    // A START runs off the GUI thread; while it runs the window repaints and
    // reacts, START is disabled and, after a moment, a progress dialog shows.
    bool RunInProgress() const { return run_.Running(); }
    RunProgressDialog& Progress() { return *progress_; }
    void CancelRun() { run_.Cancel(); }
    BackgroundRun& Background() { return run_; }

    // What the window shows while a run (a START or a replay) goes on: START
    // disabled, the focus kept off the fields, the progress dialog.
    // A run the wheel, the keys or a slider asked for (ui/explore/): read
    // and begun as START's, with its progress but START left enabled, the
    // read's failure thrown; ended with its curves shown or not.
    void StartExploredRun(BackgroundRun::FinishedHandler finished);
    void EndExploredRun(RunOutcome outcome, bool show);
    Exploration& Explorer() { return *exploration_; }
    void BeginRunDisplay(const RunSettings& settings);
    void EndRunDisplay();

    // The pass table, pictures and points (shortcuts and context menus).
    ResultCommands& Results() { return *results_; }
    // Scenario files opened into the fields and saved from them (shortcuts).
    ScenarioCommands& Scenarios() { return *scenarios_; }
    // Every command of the form with its shortcut: the command menu, the
    // shortcuts and the help window "Справка" (F1) all come from it.
    CommandRegistry& Registry() { return *registry_; }
    HelpWindow& Help() { return *help_; }
    // F1: the help, placed clear of the fields.
    void ShowHelp();
    // The replays that give a zoomed chart its finer points (zoom_display.cpp).
    DetailReplay& TimeDetail() { return *timeDetail_; }
    DetailReplay& PhaseDetail() { return *phaseDetail_; }
    // The fields, the method selector and the buttons down to the step
    // field, in screen coordinates: what no other window may cover.
    QRect FieldsOnScreen() const;
    // The charts' teaching aids (their context menus).
    PlaneAids& Aids() { return *aids_; }
    // The moment marked on both charts (the pointer, the arrow keys, playback).
    MomentMarker& Marker() { return *marker_; }
    // Playback of the accepted run along both charts (Space on a chart).
    PlaybackWindow& Player() { return *player_; }
    // «Семейство…»: one input over a range, drawn as a family of curves.
    FamilyCommands& Family() { return *family_; }

protected:
    // A change of the regional settings takes effect at the next START.
    void changeEvent(QEvent* event) override;
    // Closing during a run cancels it first; the program then ends as usual.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A right click on the background, a caption or a button, or the menu
    // key where the focus is on no field: the command menu.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateInputs();
    void CreateButtons();
    void CreateCharts();
    void SetTabOrder();
    void ConnectCommands();
    // A field START could not read: the box names it, then it has the focus.
    void PointFailuresAtFields();
    void ReadRegionalSettings();
    std::vector<QRect> AreasToKeepInSight() const;
    // The end of a START: the accepted pass's points go to the charts and its
    // step to Edit9; a failure goes to the error box, a cancel shows nothing.
    void FinishStart(RunOutcome outcome);
    void ShowAcceptedRun(RunOutcome outcome);
    void CreateDetailReplays();
    void CreateExploration();
    // A START drops the replays in flight and holds new ones until it ends;
    // an accepted one gives the charts a new pass to replay.
    void HoldDetailReplays();
    void EndDetailHold(const std::optional<RefinementResult>& accepted);
    void ClearDetailSources();

    ModelParams params_;
    RunSettings settings_;
    std::function<RegionalSeparators()> separatorSource_ = SystemSeparators;
    RegionalSeparators separators_;
    CommandDispatcher commands_;
    BackgroundRun run_;
    RunProgressDialog* progress_;
    CommandRegistry* registry_;
    ResultCommands* results_;
    ScenarioCommands* scenarios_;
    HelpWindow* help_;
    DetailReplay* timeDetail_;
    DetailReplay* phaseDetail_;
    PlaneAids* aids_;
    Exploration* exploration_;
    MomentMarker* marker_;
    PlaybackWindow* player_;
    FamilyCommands* family_;
    bool startHadFocus_ = false;
    const FormField* unreadField_ = nullptr;  // the field whose text the last START could not read
};

}  // namespace zevlon
