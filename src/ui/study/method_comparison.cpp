#include "ui/study/method_comparison.h"

#include <QMetaObject>
#include <system_error>

#include "numeric/number_text.h"
#include "simulation/run.h"
#include "simulation/run_errors.h"

namespace zevlon {

MethodComparison::MethodComparison(QObject* parent) : QObject(parent) {}

MethodComparison::~MethodComparison() { CancelAndWait(); }

void MethodComparison::Join() {
    if (thread_.joinable()) thread_.join();
}

void MethodComparison::CancelAndWait() {
    cancel_ = true;
    Join();
    ++generation_;  // what is still queued is dropped
    running_ = false;
}

RunProgress MethodComparison::Progress() const { return {pass_.load(), stepCount_.load(), stepsDone_.load()}; }

bool MethodComparison::Start(const ModelParams& params, const RunSettings& settings) {
    if (running_) return false;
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
        thread_ = std::thread([this, params, settings, post] {
            std::optional<std::int32_t> accepted;
            QString message;
            const study::WorkPrecisionCallbacks callbacks{
                .PassFinished = [&](const study::TimedPass& pass) { post([this, pass] { emit PassFinished(pass); }); },
                .Progress =
                    [this](const RunProgress& progress) {
                        pass_ = progress.Pass;
                        stepCount_ = progress.StepCount;
                        stepsDone_ = progress.StepsDone;
                    },
                .Cancel = &cancel_};
            try {
                accepted = study::RunTimedRefinement(params, settings, callbacks, kMaxStepCount);
            } catch (const RunCancelled&) {
                message = QStringLiteral("Отменено");
            } catch (const std::exception& failure) {
                message = QString::fromStdString(MessageWithPeriod(failure.what()));
            }
            post([this, accepted, message] {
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
