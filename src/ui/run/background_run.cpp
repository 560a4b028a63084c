#include "ui/run/background_run.h"

#include <QMetaObject>
#include <system_error>
#include <utility>

#include "simulation/run.h"
#include "simulation/run_errors.h"

namespace zevlon {

// Shared by the GUI thread (which reads progress and asks to cancel) and the
// run's thread (which publishes progress and polls the request).
class BackgroundRun::Observer : public RunObserver {
public:
    void ReportPassesTo(BackgroundRun* run, std::uint64_t generation) {
        reportTo_ = run;
        generation_ = generation;
    }
    void OnPassFinished(const PassReport& report) override {
        history_.Add(report);
        if (reportTo_) reportTo_->PostPassReport(report, generation_);
    }
    void OnProgress(const RunProgress& progress) override {
        pass_.store(progress.Pass, std::memory_order_relaxed);
        stepCount_.store(progress.StepCount, std::memory_order_relaxed);
        stepsDone_.store(progress.StepsDone, std::memory_order_relaxed);
    }
    void OnPassesAhead(const PassesAhead& ahead) override {
        const std::lock_guard lock(aheadMutex_);
        ahead_ = ahead;
    }
    bool CancelRequested() const override { return cancel_.load(std::memory_order_relaxed); }

    void RequestCancel() { cancel_.store(true, std::memory_order_relaxed); }
    RunProgressSnapshot Snapshot() const {
        RunProgressSnapshot snapshot{pass_.load(std::memory_order_relaxed),
                                     stepCount_.load(std::memory_order_relaxed),
                                     stepsDone_.load(std::memory_order_relaxed),
                                     history_.Read(),
                                     {}};
        const std::lock_guard lock(aheadMutex_);
        snapshot.Ahead = ahead_;
        return snapshot;
    }

private:
    BackgroundRun* reportTo_ = nullptr;
    std::uint64_t generation_ = 0;
    std::atomic<bool> cancel_{false};
    std::atomic<int> pass_{0};
    std::atomic<std::int32_t> stepCount_{0};
    std::atomic<std::int32_t> stepsDone_{0};
    PassHistory history_;
    mutable std::mutex aheadMutex_;
    PassesAhead ahead_;
};

BackgroundRun::BackgroundRun(QObject* parent) : QObject(parent) {}

BackgroundRun::~BackgroundRun() { CancelAndWait(); }

bool BackgroundRun::Start(const ModelParams& params, const RunSettings& settings, ValueOrder timeOrder,
                          ValueOrder phaseOrder, FinishedHandler finished, TimeQuantity timeQuantity) {
    const TimeCurve timeCurve{.Quantity = timeQuantity, .Params = params};
    // Every pass of a START finds its turning points, and the levels asked
    // for, for the window «События» (a few per cent of the pass's time).
    const auto refine = [params, settings, timeOrder, phaseOrder, timeCurve, events = events_](RunObserver& observer,
                                                                                               RunOutcome& outcome) {
        ChartStoreDestination stores(timeOrder, phaseOrder, timeCurve);
        PointRoute route(&stores);
        outcome.Accepted = route.Refine(params, settings, &observer, {.Events = &events});
        outcome.Points = ChartStoreDestination::Own(route.TakePoints(&observer));
    };
    return Launch(std::move(finished), refine, true);
}

bool BackgroundRun::StartReplay(const ModelParams& params, const RunSettings& settings, std::int32_t stepCount,
                                PointDestination& destination, FinishedHandler finished) {
    const auto replay = [params, settings, stepCount, &destination](RunObserver& observer, RunOutcome& outcome) {
        PointRoute route(&destination);
        route.Accept(params, settings, stepCount);
        outcome.Replayed = route.TakePoints(&observer);
    };
    return Launch(std::move(finished), replay, false);
}

bool BackgroundRun::Launch(FinishedHandler finished, std::function<void(RunObserver&, RunOutcome&)> work,
                           bool reportPasses) {
    if (running_) return false;
    Join();
    finished_ = std::move(finished);
    observer_ = std::make_shared<Observer>();
    const std::uint64_t generation = ++generation_;
    if (reportPasses) observer_->ReportPassesTo(this, generation);
    auto run = [this, work = std::move(work), generation, observer = observer_] {
        RunOutcome outcome;
        try {
            work(*observer, outcome);
        } catch (...) {
            // Handed to the GUI thread, where the window's failure path shows it.
            outcome.Failure = std::current_exception();
        }
        PostOutcome(generation, std::move(outcome));
    };
    try {
        thread_ = std::thread(run);
    } catch (const std::system_error&) {
        // Without a thread of its own the run goes on here, and the window
        // waits for it; the outcome still arrives through the event loop.
        run();
    }
    running_ = true;
    return true;
}

// Called on the run's thread; the report is copied into the queued call.
void BackgroundRun::PostPassReport(const PassReport& report, std::uint64_t generation) {
    QMetaObject::invokeMethod(
        this,
        [this, report, generation] {
            if (generation == generation_) emit PassFinished(report);
        },
        Qt::QueuedConnection);
}

void BackgroundRun::PostOutcome(std::uint64_t generation, RunOutcome outcome) {
    // Dropped by Qt if this object is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, generation, outcome = std::make_shared<RunOutcome>(std::move(outcome))]() mutable {
            if (generation == generation_) Deliver(std::move(*outcome));
        },
        Qt::QueuedConnection);
}

RunProgressSnapshot BackgroundRun::Progress() const {
    return observer_ ? observer_->Snapshot() : RunProgressSnapshot{};
}

void BackgroundRun::Cancel() {
    if (running_ && observer_) observer_->RequestCancel();
}

void BackgroundRun::CancelAndWait() {
    Cancel();
    Join();
    if (running_) {
        running_ = false;
        ++generation_;  // the outcome already queued, if any, is not delivered
        finished_ = nullptr;
    }
}

void BackgroundRun::Deliver(RunOutcome outcome) {
    Join();
    running_ = false;
    FinishedHandler finished = std::move(finished_);
    finished_ = nullptr;
    if (finished) finished(std::move(outcome));
    emit Ended();
}

void BackgroundRun::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace zevlon
