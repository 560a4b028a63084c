// How far a whole START has got: the pass under way, the pass the error
// forecast expects to be accepted and the time left, for the progress dialog.
// The forecast is the one the refinement schedules by, made here again from
// the passes' reports; it only informs, the run decides.
#pragma once

#include <QString>
#include <cstdint>
#include <mutex>
#include <vector>

#include "simulation/model.h"
#include "simulation/run_observer.h"

namespace zevlon {

// The passes a run has decided, in pass order.
struct DecidedPasses {
    std::vector<double> Errors;     // of passes 1, 2, …: the opening pass has none
    std::int64_t StepsDecided = 0;  // the steps of every decided pass together
};

// Written on the run's thread as passes are decided, read on the GUI thread.
class PassHistory {
public:
    void Add(const PassReport& report);
    DecidedPasses Read() const;

private:
    mutable std::mutex mutex_;
    DecidedPasses passes_;
};

struct RunEstimate {
    int Pass = 0;                // under way, 0 for the opening pass, kReplayPass for a replay
    std::int32_t StepCount = 0;  // of the pass under way
    int ExpectedPass = -1;       // expected to be accepted; -1 while the forecast knows nothing
    double SecondsLeft = -1;     // until that pass is decided; -1 while unknown
};

// `stepsDone` of the pass under way; `elapsedSeconds` since START.
RunEstimate EstimateRun(const DecidedPasses& decided, int pass, std::int32_t stepCount, std::int32_t stepsDone,
                        IntegrationMethod method, double tolerance, double elapsedSeconds);

// "Проход 23 из ≈25, шагов: 83 886 080" and "Осталось ≈ 1 мин 20 с" on the
// next line; the passes are numbered as the pass table numbers them, from
// the opening pass 0. The replay that writes the points out is "Запись
// точек… шагов: 1 280".
QString ProgressText(const RunEstimate& estimate);

// "12 с", "3 мин 05 с", "2 ч 10 мин".
QString DurationText(double seconds);

}  // namespace zevlon
