/*
 * Runs one replay at a time on a std::thread and hands its points to the chart on the GUI thread.
 * A view the chart asks for goes through Serve to Launch; the thread fills the shared Job and
 * queues Finish, which delivers the points or the failure. Stop cancels and joins, and it comes
 * before each launch and each change of source. Launch and Stop both raise the generation number,
 * so a queued Finish that outlived its replay no longer matches and returns at once.
 */
#include "ui/charts/detail_replay.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QMetaObject>
#include <algorithm>
#include <system_error>
#include <utility>

#include "chart/chart_widget.h"
#include "simulation/run_errors.h"

namespace zevlon {

namespace {

constexpr int kProgressMilliseconds = 100;
// A replay yields to the window's own thread and to a START's passes.
constexpr int kReplayNiceness = 10;

}  // namespace

// What the GUI thread and a replay's thread share.
struct DetailReplay::Job : RunObserver {
    explicit Job(std::int32_t steps) : stepCount(steps) {}

    void OnProgress(const RunProgress& progress) override {
        // Relaxed order is enough, as the count only feeds the progress display and publishes no
        // other data.
        stepsDone.store(progress.StepsDone, std::memory_order_relaxed);
    }
    bool CancelRequested() const override { return cancel.load(std::memory_order_relaxed); }

    std::int32_t stepCount;
    std::atomic<bool> cancel{false};
    std::atomic<std::int32_t> stepsDone{0};
    std::optional<PointStore> points;  // once complete
    // Neither this nor `points` is atomic: the thread writes them before it queues Finish, and
    // Finish joins the thread before it reads them.
    std::exception_ptr failure;
};

DetailReplay::DetailReplay(ChartWidget& chart, CoordinatesSource coordinates, std::uint32_t rgb, FailureHandler failed)
    : QObject(&chart), chart_(chart), coordinates_(std::move(coordinates)), rgb_(rgb), failed_(std::move(failed)) {
    connect(&chart, &ChartWidget::DetailNeeded, this, &DetailReplay::Serve);
    connect(&chart, &ChartWidget::DetailCancelled, this, [this] {
        deferred_.reset();
        Stop();
    });
    connect(&progressTimer_, &QTimer::timeout, this, &DetailReplay::ReportProgress);
}

DetailReplay::~DetailReplay() { Stop(); }

void DetailReplay::SetSource(const ReplaySource& source) {
    Stop();
    deferred_.reset();
    source_ = source;
}

void DetailReplay::ClearSource() {
    Stop();
    deferred_.reset();
    source_.reset();
}

void DetailReplay::Hold() {
    held_ = true;
    if (Running()) {
        Stop();
        chart_.ForgetDetailRequest();
    }
}

void DetailReplay::Resume() {
    held_ = false;
    // The exchange empties deferred_ before Serve runs, so a waiting view is served once.
    if (const std::optional<ViewBox> view = std::exchange(deferred_, std::nullopt)) Serve(*view);
}

void DetailReplay::Serve(const ViewBox& view) {
    Stop();
    if (!source_) {
        chart_.CancelDetail();
        return;
    }
    if (held_) {
        // Only the latest view waits: a second one asked for while held overwrites the first.
        deferred_ = view;
        return;
    }
    Launch(view);
}

void DetailReplay::Launch(const ViewBox& view) {
    const ChartCoordinates coordinates = coordinates_();
    auto job = std::make_shared<Job>(StepsToRecord(*source_, coordinates, view));
    const std::uint64_t generation = ++generation_;
    // The closure copies the source, coordinates and colour, so the GUI thread may change the
    // members while the replay runs.
    auto replay = [this, job, generation, view, source = *source_, coordinates, rgb = rgb_] {
        // On Linux a thread id given to PRIO_PROCESS changes that thread alone, so the GUI thread
        // keeps its priority.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kReplayNiceness);
        try {
            job->points.emplace(RecordDetail(source, coordinates, view, rgb, job.get()));
        } catch (const RunCancelled&) {
            // Dropped: a newer view, a START, NEW or Escape.
        } catch (...) {
            job->failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this, generation, view, job] { Finish(generation, view, job); }, Qt::QueuedConnection);
    };
    try {
        thread_ = std::thread(replay);
    } catch (const std::system_error&) {
        // Without a thread the coarse picture stays: a replay on the GUI
        // thread would freeze the window for a whole pass.
        chart_.CancelDetail();
        return;
    }
    // Set only once the thread has started, so a failed launch leaves what Stop left: no job, and
    // finished_ true.
    job_ = std::move(job);
    finished_ = false;
    progressTimer_.start(kProgressMilliseconds);
}

// The thread sees the request within a few thousand steps; its outcome,
// queued already or not, belongs to an older generation and is dropped.
void DetailReplay::Stop() {
    progressTimer_.stop();
    if (job_) job_->cancel.store(true, std::memory_order_relaxed);
    // The cancel flag must be up before this join, or the caller would wait for the whole pass.
    if (thread_.joinable()) thread_.join();
    job_.reset();
    finished_ = true;
    ++generation_;
}

void DetailReplay::ReportProgress() {
    if (!job_ || job_->stepCount <= 0) return;
    // Held as a double so the division below keeps its fraction: 500 of 2000 steps gives 0.25,
    // where integers would give 0.
    const double done = job_->stepsDone.load(std::memory_order_relaxed);
    chart_.SetDetailProgress(std::min(1.0, done / job_->stepCount));
}

void DetailReplay::Finish(std::uint64_t generation, const ViewBox& view, std::shared_ptr<Job> job) {
    if (generation != generation_) return;
    progressTimer_.stop();
    // Queuing this call was the thread's last act, so the join hardly waits.
    if (thread_.joinable()) thread_.join();
    job_.reset();
    finished_ = true;
    if (job->failure) {
        chart_.CancelDetail();
        if (failed_) failed_(job->failure);
        return;
    }
    if (job->points) chart_.DeliverDetail(view, std::move(*job->points));
}

}  // namespace zevlon
