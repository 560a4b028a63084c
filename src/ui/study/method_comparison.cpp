/*
 * Runs up to three timed studies in sequence on one worker thread and hands their results to the
 * object's own thread as signals. Start launches the worker, which wraps each result in a queued
 * call stamped with the generation current at launch. Progress takes a shorter path, through
 * atomics that the worker writes and Progress() reads. Cancelling sets a shared flag that is
 * passed into each study and tested between them.
 */
#include "ui/study/method_comparison.h"

#include <QMetaObject>
#include <functional>
#include <system_error>

#include "numeric/number_text.h"
#include "simulation/run.h"
#include "simulation/run_errors.h"

namespace zevlon {

MethodComparison::MethodComparison(QObject* parent) : QObject(parent) {}

// The worker uses this object's members, and destroying a joinable std::thread terminates the
// program, so the thread must be joined first.
MethodComparison::~MethodComparison() { CancelAndWait(); }

void MethodComparison::Join() {
    if (thread_.joinable()) thread_.join();
}

void MethodComparison::CancelAndWait() {
    cancel_ = true;
    Join();
    // Calls the worker posted before the join still carry the old number, so they fail the
    // comparison when the event loop reaches them.
    ++generation_;  // what is still queued is dropped
    running_ = false;
}

// Three separate loads: a reading can pair a new pass with the previous pass's step counts.
RunProgress MethodComparison::Progress() const { return {pass_.load(), stepCount_.load(), stepsDone_.load()}; }

bool MethodComparison::Start(const ModelParams& params, const RunSettings& startSettings,
                             std::vector<PassTableRow> startPasses) {
    if (running_) return false;
    // A finished worker stays joinable until joined, and assigning over a joinable std::thread
    // would terminate the program.
    Join();
    cancel_ = false;
    pass_ = 0;
    stepCount_ = 0;
    stepsDone_ = 0;
    const std::uint64_t generation = ++generation_;
    // Queued to this object's thread; a generation that has moved on is dropped.
    const auto post = [this, generation](auto call) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, call] {
                if (generation == generation_) call();
            },
            Qt::QueuedConnection);
    };
    try {
        // Inputs are captured by value because the worker can outlive the caller's references.
        thread_ = std::thread([this, params, startSettings, startPasses = std::move(startPasses), post] {
            const auto callbacks = [this, post](auto timed) {
                return study::WorkPrecisionCallbacks{
                    .PassFinished = [post,
                                     timed](const study::TimedPass& pass) { post([pass, timed] { timed(pass); }); },
                    .Progress =
                        [this](const RunProgress& progress) {
                            pass_ = progress.Pass;
                            stepCount_ = progress.StepCount;
                            stepsDone_ = progress.StepsDone;
                        },
                    .Cancel = &cancel_};
            };
            // Why a run ended early; empty when it did not.
            const auto endedEarly = [](const std::function<void()>& run) {
                // An exception leaving the thread function would terminate the program, so each
                // study's becomes text here.
                try {
                    run();
                } catch (const RunCancelled&) {
                    return QStringLiteral("Отменено");
                } catch (const std::exception& error) {
                    return QString::fromStdString(MessageWithPeriod(error.what()));
                }
                return QString();
            };
            RunSettings settings = startSettings;
            settings.Method = study::OtherMethod(startSettings.Method);
            std::optional<std::int32_t> accepted;
            QString message = endedEarly([&] {
                accepted = study::RunTimedRefinement(
                    params, settings, callbacks([this](const study::TimedPass& pass) { emit PassFinished(pass); }),
                    kMaxStepCount);
            });
            if (!cancel_) {
                post([this] { emit TimingStartPasses(); });
                const QString timing = endedEarly([&] {
                    study::TimePasses(params, startSettings, startPasses,
                                      callbacks([this](const study::TimedPass& pass) { emit StartPassTimed(pass); }));
                });
                // The first reason wins: if the refinement fails, timing still runs, but its own
                // error does not replace that message.
                if (message.isEmpty()) message = timing;
            }
            if (!cancel_) {
                // Their steps at the START's tolerance, as rtol and atol.
                const QString adaptive = endedEarly([&] {
                    study::RunTimedAdaptive(
                        params, startSettings, startSettings.Tolerance,
                        [this, post](const study::TimedAdaptiveRun& run) {
                            post([this, run] { emit AdaptiveRunFinished(run); });
                        },
                        &cancel_);
                });
                if (message.isEmpty()) message = adaptive;
            }
            post([this, accepted, message] {
                // Cleared before the signal, so that a directly connected slot can call Start
                // again.
                running_ = false;
                emit Finished(accepted, message);
            });
        });
    } catch (const std::system_error&) {
        return false;
    }
    running_ = true;
    return true;
}

}  // namespace zevlon
