// The other method's refinement for the inputs of the last START, on a thread
// of its own: each pass comes back on the GUI thread with its wall time, and
// the run can be cancelled like a START. Then the START's own passes run
// again on that thread for their wall times, measured as the other method's,
// and last the adaptive methods at their tolerances, each run timed.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "simulation/model.h"
#include "simulation/pass_table.h"
#include "study/adaptive_work_precision.h"
#include "study/work_precision.h"

namespace zevlon {

class MethodComparison : public QObject {
    Q_OBJECT
public:
    explicit MethodComparison(QObject* parent = nullptr);
    ~MethodComparison() override;  // cancels and waits

    // Refines with the method other than `startSettings.Method`, then times
    // `startPasses`, the START's; starts unless one is under way; false when
    // no thread could be started.
    bool Start(const ModelParams& params, const RunSettings& startSettings, std::vector<PassTableRow> startPasses);
    bool Running() const { return running_; }
    // Ends the run with "Отменено" within a few tens of milliseconds.
    void Cancel() { cancel_ = true; }
    // Cancels and waits; nothing more is reported.
    void CancelAndWait();
    // The pass under way, for the progress display.
    RunProgress Progress() const;

signals:
    void PassFinished(const zevlon::study::TimedPass& pass);
    // The START's passes are running again, each then back with its time.
    void TimingStartPasses();
    void StartPassTimed(const zevlon::study::TimedPass& pass);
    // One adaptive run, timed; the first keeps its steps.
    void AdaptiveRunFinished(const zevlon::study::TimedAdaptiveRun& run);
    // The other method's accepted count, or none; the reason why either run
    // ended early (or "Отменено"), if one did.
    void Finished(std::optional<std::int32_t> accepted, const QString& message);

private:
    void Join();

    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> pass_{0};
    std::atomic<std::int32_t> stepCount_{0}, stepsDone_{0};
    std::uint64_t generation_ = 0;
    bool running_ = false;
};

}  // namespace zevlon
