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

// Where a START stands: the pass under way and the passes other threads run
// ahead of it.
struct RunPosition {
    int Pass = 0;
    std::int32_t StepCount = 0;
    std::int32_t StepsDone = 0;  // of the pass under way
    PassesAhead Ahead;
};

// The time left is the longest of the queues of steps still to run up to
// the expected pass, one a thread: the deciding thread's (the passes in turn
// that no other thread runs) and each pass run ahead, the expected one on a
// thread of its own when the run has threads for it; never less than all the
// steps left shared among the threads. A thread's pace is every step done so
// far, ahead or in turn, over `threadSeconds`, the seconds the run's threads
// have been at work together; a replay's is its own steps over the time.
RunEstimate EstimateRun(const DecidedPasses& decided, const RunPosition& position, IntegrationMethod method,
                        double tolerance, double elapsedSeconds, double threadSeconds);

// The estimate of one START as its position is read again and again: counts
// the threads at work between two readings into the run's thread-seconds.
class RunForecast {
public:
    RunForecast() = default;
    RunForecast(IntegrationMethod method, double tolerance) : method_(method), tolerance_(tolerance) {}
    RunEstimate Update(const DecidedPasses& decided, const RunPosition& position, double elapsedSeconds);

private:
    IntegrationMethod method_ = IntegrationMethod::Euler;
    double tolerance_ = 0;
    double elapsed_ = 0;
    double threadSeconds_ = 0;
};

// "Проход 23 из ≈25, шагов: 83 886 080" and "Осталось ≈ 1 мин 20 с" on the
// next line; the passes are numbered as the pass table numbers them, from
// the opening pass 0. The replay that writes the points out is "Запись
// точек… шагов: 1 280".
QString ProgressText(const RunEstimate& estimate);

// "12 с", "3 мин 05 с", "2 ч 10 мин".
QString DurationText(double seconds);

}  // namespace zevlon
