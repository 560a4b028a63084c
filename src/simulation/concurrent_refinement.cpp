#include "simulation/concurrent_refinement.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "simulation/pipelined_sink.h"
#include "simulation/run_errors.h"

namespace zevlon {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

std::int32_t StepCountOfPass(int pass) { return kInitialStepCount << pass; }

// The cores this process may run on (taskset and cgroups narrow them), which
// std::thread::hardware_concurrency does not see.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

int LastPassFor(std::int32_t maxStepCount) {
    int pass = 1;
    while (pass < 27 && StepCountOfPass(pass) < maxStepCount) ++pass;
    return pass;
}

// What one pass leaves for the deciding thread.
struct PassSlot {
    std::atomic<std::int32_t> stepsDone{0};
    std::atomic<bool> cancelled{false};
    // Guarded by the shared mutex:
    bool finished = false;
    bool ahead = false;       // started before its turn, on the forecast
    bool retracted = false;   // stopped because the forecast moved; runs again when its turn comes
    std::optional<PassResult> result;
    std::exception_ptr failure;
    std::unique_ptr<TrajectorySink> sink;
};

// Lets a running pass publish its progress and be stopped from outside.
class SlotObserver : public RunObserver {
public:
    explicit SlotObserver(PassSlot& slot) : slot_(slot) {}
    void OnProgress(const RunProgress& progress) override {
        slot_.stepsDone.store(progress.StepsDone, std::memory_order_relaxed);
    }
    bool CancelRequested() const override { return slot_.cancelled.load(std::memory_order_relaxed); }

private:
    PassSlot& slot_;
};

class Refinement {
public:
    Refinement(const ModelParams& params, const RunSettings& settings, const ConcurrencyOptions& options)
        : params_(params), settings_(settings), options_(options),
          lastPass_(LastPassFor(std::min(options.MaxStepCount, kMaxStepCount))),
          slots_(static_cast<std::size_t>(lastPass_) + 1),
          started_(static_cast<std::size_t>(lastPass_) + 1, false), limit_(lastPass_) {}

    ~Refinement() { StopWorkers(); }

    ConcurrentRefinementResult Run(RunObserver* observer) {
        const bool recording = options_.Sinks != nullptr;
        const int threads = std::min(RefinementThreads(options_.Threads, recording), lastPass_ + 1);
        hedge_ = threads >= 3 ? 1 : 0;
        // With one thread a pass started ahead of its turn would hold up the
        // passes that decide; they run in order.
        aheadAllowed_ = threads >= 2;
        threads_ = threads;
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });

        double previousEndZ = 0;
        std::vector<double> errors;
        for (int pass = 0; pass <= lastPass_; ++pass) {
            PassSlot& slot = WaitFor(pass, observer);
            if (slot.failure) std::rethrow_exception(slot.failure);
            const PassResult& result = *slot.result;
            std::optional<double> error;
            if (pass > 0) error = RungeErrorEstimate(settings_.Method, result.End.Z, previousEndZ);
            if (observer) observer->OnPassFinished({pass, result.StepCount, result.End, error});
            if (error && std::fabs(*error) < settings_.Tolerance) {
                StopWorkers();
                return {{result.StepCount, result.Step, result.End}, AcceptedPoints(pass, slot, observer)};
            }
            previousEndZ = result.End.Z;
            Release(slot);
            if (error) errors.push_back(*error);
            Replan(pass, ErrorForecast::From(errors, settings_.Method));
        }
        throw ERefinementFailed("Tolerance not reached with " + std::to_string(StepCountOfPass(lastPass_)) +
                                " steps");
    }

private:
    // A worker takes the pass the errors so far predict will be accepted, if
    // it has not started, so that the longest pass starts as early as it
    // can; otherwise the lowest pass not yet started. Passes beyond the
    // prediction wait, so that they take no core from those that are needed.
    void Work() {
        for (;;) {
            int pass = -1;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || AllStarted() || (pass = PickPass()) >= 0; });
                if (stopping_ || pass < 0) return;
                started_[static_cast<std::size_t>(pass)] = true;
                PassSlot& slot = slots_[static_cast<std::size_t>(pass)];
                slot.ahead = pass != lowestUnstarted_;
                if (slot.ahead) ++aheadRunning_;
            }
            PassSlot& slot = slots_[static_cast<std::size_t>(pass)];
            RunOne(pass, slot);
            {
                std::lock_guard lock(mutex_);
                if (slot.ahead) --aheadRunning_;
                // A retracted pass that finished all the same keeps its result.
                if (slot.retracted && !stopping_ && !slot.result) {
                    Reset(pass, slot);
                } else {
                    slot.finished = true;
                }
            }
            changed_.notify_all();
        }
    }

    void RunOne(int pass, PassSlot& slot) {
        try {
            const std::int32_t stepCount = StepCountOfPass(pass);
            if (options_.Sinks && WorthRecording(pass)) {
                slot.sink = options_.Sinks->MakeSink(pass, stepCount);
                slot.sink = std::make_unique<PipelinedSink>(std::move(slot.sink));
            }
            SlotObserver observer(slot);
            slot.result = RunPass(params_, settings_, stepCount, {pass, &observer, slot.sink.get()});
        } catch (...) {
            // Kept, not dropped: it is thrown on the deciding thread if the
            // order of passes reaches this one.
            slot.failure = std::current_exception();
        }
    }

    PassSlot& WaitFor(int pass, RunObserver* observer) {
        PassSlot& slot = slots_[static_cast<std::size_t>(pass)];
        std::unique_lock lock(mutex_);
        while (!slot.finished) {
            changed_.wait_for(lock, kPollInterval);
            if (!observer) continue;
            lock.unlock();
            if (observer->CancelRequested()) throw ERunCancelled();
            observer->OnProgress({pass, StepCountOfPass(pass), slot.stepsDone.load(std::memory_order_relaxed)});
            lock.lock();
        }
        return slot;
    }

    // Recording costs a pass about a third more work; a pass the forecast
    // says will fail by a wide margin is not worth it (should it be accepted
    // after all, its points are made again).
    bool WorthRecording(int pass) {
        if (StepCountOfPass(pass) <= options_.AlwaysRecordUpTo) return true;
        std::lock_guard lock(mutex_);
        return !forecast_.Known() || forecast_.ErrorOf(pass) < options_.RecordMargin * settings_.Tolerance;
    }

    // Under the mutex: a retracted pass starts afresh later.
    void Reset(int pass, PassSlot& slot) {
        slot.result.reset();
        slot.failure = nullptr;
        slot.sink.reset();
        slot.stepsDone.store(0, std::memory_order_relaxed);
        slot.cancelled.store(false, std::memory_order_relaxed);
        slot.retracted = slot.ahead = false;
        started_[static_cast<std::size_t>(pass)] = false;
        lowestUnstarted_ = std::min(lowestUnstarted_, pass);
    }

    // Under the mutex: the pass to start now, or -1. At least one thread
    // always works in order, on the passes that decide.
    int PickPass() {
        const bool mayGoAhead = aheadRunning_ < threads_ - 1;
        if (mayGoAhead && priority_ >= 0 && !started_[static_cast<std::size_t>(priority_)]) return priority_;
        while (lowestUnstarted_ <= lastPass_ && started_[static_cast<std::size_t>(lowestUnstarted_)]) {
            ++lowestUnstarted_;
        }
        return lowestUnstarted_ <= limit_ ? lowestUnstarted_ : -1;
    }

    bool AllStarted() {
        PickPass();
        return lowestUnstarted_ > lastPass_;
    }

    // `decided` is the last pass known not to be accepted; the next one must
    // always be allowed to run.
    void Replan(int decided, const ErrorForecast& forecast) {
        {
            std::lock_guard lock(mutex_);
            forecast_ = forecast;
            const int predicted = forecast.AcceptancePass(settings_.Tolerance, lastPass_);
            if (predicted < 0) {
                limit_ = lastPass_;
                priority_ = -1;
            } else {
                priority_ = aheadAllowed_ ? std::max(predicted, decided + 1) : -1;
                limit_ = std::min(lastPass_, std::max(decided + 1, predicted + hedge_));
                RetractBeyondLimit();
            }
        }
        changed_.notify_all();
    }

    // Under the mutex: a pass started ahead that the forecast no longer
    // wants gives its thread back.
    void RetractBeyondLimit() {
        for (int pass = limit_ + 1; pass <= lastPass_; ++pass) {
            PassSlot& slot = slots_[static_cast<std::size_t>(pass)];
            if (started_[static_cast<std::size_t>(pass)] && slot.ahead && !slot.finished) {
                slot.retracted = true;
                slot.cancelled.store(true, std::memory_order_relaxed);
            }
        }
    }

    // RunPass has finished the sink, so every point has arrived. A pass that
    // was not recorded is run again with its points, on this thread.
    std::unique_ptr<TrajectorySink> AcceptedPoints(int pass, PassSlot& slot, RunObserver* observer) {
        if (!options_.Sinks) return nullptr;
        if (!slot.sink) {
            std::unique_ptr<TrajectorySink> sink = options_.Sinks->MakeSink(pass, StepCountOfPass(pass));
            RunPass(params_, settings_, StepCountOfPass(pass), {pass, observer, sink.get()});
            return sink;
        }
        return static_cast<PipelinedSink&>(*slot.sink).Release();
    }

    // A decided pass's points are no longer needed.
    void Release(PassSlot& slot) {
        slot.sink.reset();
        slot.result.reset();
    }

    void StopWorkers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (PassSlot& slot : slots_) slot.cancelled.store(true, std::memory_order_relaxed);
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }

    const ModelParams params_;
    const RunSettings settings_;
    const ConcurrencyOptions options_;
    const int lastPass_;
    std::vector<PassSlot> slots_;
    std::vector<std::thread> workers_;
    // Guarded by mutex_.
    std::vector<bool> started_;
    int lowestUnstarted_ = 0;
    int priority_ = -1;   // the predicted acceptance, started first
    int limit_;           // the last pass a worker may start in order
    int hedge_ = 0;       // passes run beyond the predicted acceptance
    bool aheadAllowed_ = false;
    int threads_ = 1;
    int aheadRunning_ = 0;
    ErrorForecast forecast_;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace

ErrorForecast ErrorForecast::From(std::span<const double> errors, IntegrationMethod method) {
    ErrorForecast forecast;
    const std::size_t n = errors.size();
    if (n < 3) return forecast;
    const double last = std::fabs(errors[n - 1]);
    const double ratio = last / std::fabs(errors[n - 2]);
    const double previousRatio = std::fabs(errors[n - 2]) / std::fabs(errors[n - 3]);
    // Only a sequence that converges steadily says anything about the passes
    // to come; the first passes of a run often jump about.
    if (!(ratio > 0 && ratio < 0.9) || !std::isfinite(last) || last == 0) return forecast;
    if (!(ratio < 2 * previousRatio && previousRatio < 2 * ratio)) return forecast;
    // Early errors often fall faster than the method's order says they will
    // for long; the order's own ratio (2^-p) is the floor.
    const double orderRatio = method == IntegrationMethod::RungeKutta4 ? 1.0 / 16 : 0.5;
    forecast.lastPass_ = static_cast<int>(n);  // errors[i] belongs to pass i + 1
    forecast.lastError_ = last;
    forecast.ratio_ = std::max(ratio, orderRatio);
    return forecast;
}

double ErrorForecast::ErrorOf(int pass) const {
    return lastError_ * std::pow(ratio_, pass - lastPass_);
}

int ErrorForecast::AcceptancePass(double tolerance, int lastPass) const {
    if (!Known() || !(tolerance > 0)) return -1;
    for (int pass = lastPass_ + 1; pass <= lastPass; ++pass) {
        if (ErrorOf(pass) < tolerance) return pass;
    }
    return -1;
}

int RefinementThreads(int requested, bool recording) {
    if (requested > 0) return std::min(requested, kMaxThreads);
    const int cores = UsableCores();
    // The threads that fill the chart stores need about a third of a core
    // each: with cores to spare, one is left to them.
    const int spare = recording && cores >= 3 ? 1 : 0;
    return std::clamp(cores - spare, 1, kMaxThreads);
}

ConcurrentRefinementResult RefineConcurrently(const ModelParams& params, const RunSettings& settings,
                                              RunObserver* observer, const ConcurrencyOptions& options) {
    if (!(settings.Tolerance > 0)) throw ERefinementFailed("Tolerance must be greater than 0");
    Refinement refinement(params, settings, options);
    return refinement.Run(observer);
}

}  // namespace zevlon
