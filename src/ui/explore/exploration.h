// The runs the wheel, the keys and the sliders ask for: each change re-runs
// at once on the window's background run, the newest input winning
// (LatestRunPolicy). The curves, the step field and the pass table follow as
// a START's would; what a run shown replaces stays until then.
//
// A failure shows no box while the user explores: its message is the tool
// tip of the control that asked for the run (and Message()), gone with the
// next run shown; START still shows it in a box. An explicit START ends the
// explored run first, NEW forgets it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "simulation/latest_run_policy.h"
#include "ui/run/background_run.h"

class QWidget;

namespace zevlon {

class MainWindow;

class Exploration : public QObject, private LatestRunPolicy::Runner {
    Q_OBJECT
public:
    explicit Exploration(MainWindow& form);

    // `origin` (a field or a slider) has a new value: run it.
    void Request(QWidget& origin);
    // Before an explicit START: the run under way is cancelled and waited
    // for, and nothing explored is shown after it.
    void StopForStart();
    // NEW: what is under way is cancelled and its result never shown.
    void Abandon() { policy_.Abandon(); }
    bool Busy() const { return policy_.Running(); }
    // The failure of the newest explored run, the period rule applied;
    // empty once a run has been shown.
    const QString& Message() const { return message_; }

private:
    void StartRun(RunTicket ticket) override;
    void CancelRun() override;
    void Launch(RunTicket ticket);
    void Finish(RunTicket ticket, RunOutcome outcome);
    void Tell(const std::exception_ptr& failure);

    MainWindow& form_;
    LatestRunPolicy policy_{*this};
    RunTicket launched_ = 0;                  // on the background run now, 0 when none
    std::optional<RunTicket> waitingForRun_;  // the window's own run (a START, a replay) is under way
    QPointer<QWidget> origin_;
    QString message_;
};

}  // namespace zevlon
