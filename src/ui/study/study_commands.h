// ui/study/: the windows that study the method. The reference solution
// beside each START, the pass table, the convergence window with its charts
// and the other method's refinement to compare. They show what the study
// layer computes and compute nothing of their own.
//
// The study of the method in the window: the reference solution of each
// START, computed beside a long run or after a short one, and shown in the pass table's true error
// columns and the convergence window as soon as it is there; the command
// that opens that window (Ctrl+G).
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "simulation/input_rest.h"
#include "simulation/model.h"
#include "study/reference_task.h"

class QWidget;

namespace zevlon {

class ConvergenceWindow;
class EventMarkers;
class EventTableWindow;
class MainWindow;
class PassTableWindow;

class StudyCommands : public QObject {
    Q_OBJECT
public:
    StudyCommands(MainWindow& form, PassTableWindow& table);
    ~StudyCommands() override;

    // A START has read its fields: the previous reference, if it still
    // runs, stops, and the new inputs' follows.
    void RunStarted(const ModelParams& params, const RunSettings& settings, const std::string& separator);
    // The run just started was asked for by the wheel or a slider: its
    // references wait until the inputs rest (InputRest), so that while the
    // user explores they take nothing from the answer to the next input.
    void ExploredRunStarted();
    // However the START ended (with the accepted count or without one).
    void RunEnded(std::optional<std::int32_t> accepted);
    // NEW: the charts' event marks go with the curves.
    void Cleared();
    void ShowConvergence();
    void ShowEvents();
    ConvergenceWindow& Convergence() const { return *convergence_; }
    EventTableWindow& Events() const { return *events_; }
    EventMarkers& Markers() const { return *markers_; }
    // Whether the reference of the last START is still to be shown.
    bool ReferencePending() const { return generation_ > 0 && !shown_; }

private:
    void AddCommands();
    void StartReference(std::uint64_t generation);
    // Both references of the run ended (the events' only for an accepted one).
    void StartReferences(std::uint64_t generation, bool accepted);
    void StartReferencesWhenRested(std::uint64_t generation);
    void ShowReference(std::uint64_t generation);
    void ShowUnavailable(const QString& reason);
    void ShowWithinScreen(QWidget& window) const;

    MainWindow& form_;
    PassTableWindow& table_;
    ConvergenceWindow* convergence_;
    EventTableWindow* events_;
    EventMarkers* markers_;
    ModelParams params_;
    RunSettings settings_;
    std::unique_ptr<study::ReferenceTask> reference_;
    std::uint64_t generation_ = 0;
    bool shown_ = false;
    bool explored_ = false;  // the run of this generation was asked for by exploring
    bool endedAccepted_ = false;
    InputRest rest_;
};

}  // namespace zevlon
