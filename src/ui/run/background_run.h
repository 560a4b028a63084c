// ui/run/: one START while it runs. The refinement on a thread of its own,
// the sink that fills the chart stores as passes go, the progress dialog with
// its forecast and the place it takes beside the charts. Nothing here decides
// a pass; the simulation does.
//
// Runs one START's refinement off the GUI thread, so the window keeps
// repainting and reacting. The outcome comes back on the GUI thread.
#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "simulation/concurrent_refinement.h"
#include "ui/run/chart_store_sink.h"
#include "ui/run/run_estimate.h"

namespace zevlon {

struct RunOutcome {
    std::optional<RefinementResult> Accepted;
    std::unique_ptr<ChartStoreSink> Points;    // the accepted pass's points
    std::unique_ptr<TrajectorySink> Replayed;  // the sink a replay filled, of its destination's making
    std::exception_ptr Failure;                // RunCancelled when cancelled
};

// What the progress display shows.
struct RunProgressSnapshot {
    int Pass = 0;
    std::int32_t StepCount = 0;
    std::int32_t StepsDone = 0;
    DecidedPasses Decided;  // what the whole START's estimate goes by
    PassesAhead Ahead;      // run by other threads beside the pass under way
};

class BackgroundRun : public QObject {
    Q_OBJECT
public:
    using FinishedHandler = std::function<void(RunOutcome)>;

    explicit BackgroundRun(QObject* parent = nullptr);
    ~BackgroundRun() override;  // cancels and waits

    // Starts a run unless one is under way; `finished` is called on this
    // object's thread once the run has ended, whatever the outcome.
    bool Start(const ModelParams& params, const RunSettings& settings, ValueOrder timeOrder, ValueOrder phaseOrder,
               FinishedHandler finished, TimeQuantity timeQuantity = TimeQuantity::Position);
    // Replays the accepted pass of `stepCount` steps by the route of points
    // into a sink of `destination`'s (which must outlive the run), with the
    // same progress, cancellation and finished handler as a START; the
    // outcome's Replayed holds that sink, finished.
    bool StartReplay(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount,
                     PointDestination& destination, FinishedHandler finished);
    bool Running() const { return running_; }
    // The level crossings the STARTs from now on find in every pass beside
    // the turning points; none (the default) costs them nothing more.
    void SetEventLevels(std::vector<double> levels) { events_.Levels = std::move(levels); }
    RunProgressSnapshot Progress() const;
    // The run ends with RunCancelled within a few tens of milliseconds.
    void Cancel();
    // Cancels and waits for the thread; the finished handler is not called.
    void CancelAndWait();

signals:
    // Each pass of the running START as it is decided, in pass order, on
    // this object's thread; queued, so the run never waits for the window.
    void PassFinished(const zevlon::PassReport& report);
    // A run has ended and its finished handler returned (not after
    // CancelAndWait): the run is free for another.
    void Ended();

private:
    class Observer;
    // Runs `work` on a thread of its own with this run's observer; what it
    // throws becomes the outcome's failure.
    bool Launch(FinishedHandler finished, std::function<void(RunObserver&, RunOutcome&)> work, bool reportPasses);
    void PostPassReport(const PassReport& report, std::uint64_t generation);
    void PostOutcome(std::uint64_t generation, RunOutcome outcome);
    void Deliver(RunOutcome outcome);
    void Join();

    bool running_ = false;
    std::uint64_t generation_ = 0;
    FinishedHandler finished_;
    std::thread thread_;
    std::shared_ptr<Observer> observer_;
    EventRequest events_;
};

}  // namespace zevlon
