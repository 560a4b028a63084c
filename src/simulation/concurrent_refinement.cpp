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
    bool finished = false;                       // guarded by the shared mutex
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
          slots_(static_cast<std::size_t>(lastPass_) + 1) {}

    ~Refinement() { StopWorkers(); }

    ConcurrentRefinementResult Run(RunObserver* observer) {
        const int threads = std::min(RefinementThreads(options_.Threads), lastPass_ + 1);
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });

        double previousEndZ = 0;
        for (int pass = 0; pass <= lastPass_; ++pass) {
            PassSlot& slot = WaitFor(pass, observer);
            if (slot.failure) std::rethrow_exception(slot.failure);
            const PassResult& result = *slot.result;
            std::optional<double> error;
            if (pass > 0) error = RungeErrorEstimate(settings_.Method, result.End.Z, previousEndZ);
            if (observer) observer->OnPassFinished({pass, result.StepCount, result.End, error});
            if (error && std::fabs(*error) < settings_.Tolerance) {
                ConcurrentRefinementResult accepted{{result.StepCount, result.Step, result.End}, AcceptedPoints(slot)};
                StopWorkers();
                return accepted;
            }
            previousEndZ = result.End.Z;
            Release(slot);
        }
        throw ERefinementFailed("Tolerance not reached with " + std::to_string(StepCountOfPass(lastPass_)) +
                                " steps");
    }

private:
    // Each worker takes the next pass in increasing order, so the largest
    // pass that will be needed starts as early as the pool allows.
    void Work() {
        for (;;) {
            const int pass = nextPass_.fetch_add(1);
            if (pass > lastPass_ || stopping_.load()) return;
            PassSlot& slot = slots_[static_cast<std::size_t>(pass)];
            RunOne(pass, slot);
            {
                std::lock_guard lock(mutex_);
                slot.finished = true;
            }
            changed_.notify_all();
        }
    }

    void RunOne(int pass, PassSlot& slot) {
        try {
            const std::int32_t stepCount = StepCountOfPass(pass);
            if (options_.Sinks) {
                slot.sink = options_.Sinks->MakeSink(pass, stepCount);
                if (options_.PipelineSinks) slot.sink = std::make_unique<PipelinedSink>(std::move(slot.sink));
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

    // RunPass has finished the sink, so every point has arrived.
    std::unique_ptr<TrajectorySink> AcceptedPoints(PassSlot& slot) {
        if (!slot.sink || !options_.PipelineSinks) return std::move(slot.sink);
        return static_cast<PipelinedSink&>(*slot.sink).Release();
    }

    // A decided pass's points are no longer needed.
    void Release(PassSlot& slot) {
        slot.sink.reset();
        slot.result.reset();
    }

    void StopWorkers() {
        stopping_.store(true);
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
    std::atomic<int> nextPass_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace

int RefinementThreads(int requested) {
    if (requested > 0) return std::min(requested, kMaxThreads);
    return std::clamp(UsableCores(), 1, kMaxThreads);
}

ConcurrentRefinementResult RefineConcurrently(const ModelParams& params, const RunSettings& settings,
                                              RunObserver* observer, const ConcurrencyOptions& options) {
    if (!(settings.Tolerance > 0)) throw ERefinementFailed("Tolerance must be greater than 0");
    Refinement refinement(params, settings, options);
    return refinement.Run(observer);
}

}  // namespace zevlon
