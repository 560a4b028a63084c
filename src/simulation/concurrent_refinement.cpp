#include "simulation/concurrent_refinement.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "simulation/pipelined_sink.h"
#include "simulation/refinement_schedule.h"
#include "simulation/run_errors.h"

namespace zevlon {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);
// A forecast error above this share of the tolerance is a close call.
constexpr double kHedgeShare = 0.9;

int LastPassFor(std::int32_t maxStepCount) {
    int pass = 1;
    while (pass < kLastPass && StepCountOfPass(pass) < maxStepCount) ++pass;
    return pass;
}

// What one pass leaves for the deciding thread. A pass on the pool writes
// its result, failure and sink before it reports, under the mutex, that it
// has ended; the deciding thread reads them only after that.
struct PassSlot {
    std::atomic<std::int32_t> stepsDone{0};
    std::atomic<bool> cancelled{false};
    std::optional<PassResult> result;
    std::exception_ptr failure;
    std::unique_ptr<TrajectorySink> sink;     // the factory's, when the pass records
    std::unique_ptr<PipelinedSink> pipeline;  // fills `sink` on a thread of its own
};

// Lets a pass on the pool publish its progress and be stopped from outside.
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

bool IsCancellation(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RunCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Carries out what Decide says: the deciding (calling) thread decides the
// passes in order and runs those nobody runs yet; the pool, whose threads
// start only when a pass is handed to them, runs passes ahead of their turn.
class Refinement {
public:
    Refinement(const ModelParams& params, const RunSettings& settings, const ConcurrencyOptions& options)
        : params_(params),
          settings_(settings),
          options_(options),
          threads_(RefinementThreads(options.Threads, options.Sinks != nullptr)),
          policy_(PolicyFor(options, LastPassFor(std::min(options.MaxStepCount, kMaxStepCount)), threads_)),
          // A pass beyond the prediction is worth a thread only when one is
          // left after the two passes that decide and their recording.
          hedging_(threads_ >= (options.Sinks ? 4 : 3)),
          slots_(static_cast<std::size_t>(policy_.LastPass) + 1) {
        state_.Threads = threads_ - 1;
    }

    ~Refinement() { StopPool(); }

    ConcurrentRefinementResult Run(RunObserver* observer) {
        std::optional<double> previousEndZ;
        std::vector<double> errors;
        for (int pass = 0; pass <= policy_.LastPass; ++pass) {
            PassSlot& slot = Await(pass, observer);
            if (slot.failure) {
                std::optional<std::string> fault = pass == 0 ? OpeningPassFault(slot.failure) : std::nullopt;
                if (!fault) std::rethrow_exception(slot.failure);
                // The first compared pass goes untested; the forecast learns
                // nothing from it.
                if (observer) observer->OnPassFinished({.Pass = 0, .StepCount = kInitialStepCount, .Failure = fault});
                Advance(pass, slot, ErrorForecast{});
                continue;
            }
            PassResult result = std::move(*slot.result);
            std::optional<double> error;
            if (pass > 0 && previousEndZ) error = RungeErrorEstimate(settings_.Method, result.End.Z, *previousEndZ);
            if (observer)
                observer->OnPassFinished({.Pass = pass,
                                          .StepCount = result.StepCount,
                                          .End = result.End,
                                          .Error = error,
                                          .Events = std::move(result.Events)});
            if (error && std::fabs(*error) < settings_.Tolerance) {
                StopPool();
                return {{result.StepCount, result.Step, result.End}, AcceptedPoints(pass, slot, observer), pass};
            }
            previousEndZ = result.End.Z;
            if (pass > 0) errors.push_back(error ? *error : std::numeric_limits<double>::quiet_NaN());
            Advance(pass, slot, ErrorForecast::From(errors, settings_.Method));
        }
        throw RefinementError("Tolerance not reached with " + std::to_string(StepCountOfPass(policy_.LastPass)) +
                              " steps");
    }

private:
    static SchedulePolicy PolicyFor(const ConcurrencyOptions& options, int lastPass, int threads) {
        SchedulePolicy policy;
        policy.LastPass = lastPass;
        policy.Pipeline = options.Sinks && threads >= 2;
        policy.FirstPooledPass = lastPass + 1;
        for (int pass = lastPass; pass >= 0 && StepCountOfPass(pass) >= options.PooledFromSteps; --pass) {
            policy.FirstPooledPass = pass;
        }
        policy.AlwaysRecordThrough = -1;
        for (int pass = 0; pass <= lastPass && StepCountOfPass(pass) <= options.AlwaysRecordUpTo; ++pass) {
            policy.AlwaysRecordThrough = pass;
        }
        return policy;
    }

    // Carries out the decisions until `pass` has ended, running it here
    // when nobody else does; wakes when a pass on the pool ends and at least
    // every 10 ms for the observer.
    PassSlot& Await(int pass, RunObserver* observer) {
        PassSlot& slot = Slot(pass);
        std::unique_lock lock(mutex_);
        for (;;) {
            const ScheduleDecision decision = Decide(policy_, state_);
            Retract(decision.Retract);
            const PassSet pooled = StartOnPool(decision);
            if (pooled != decision.Start) continue;  // the pool is smaller than planned: decide again
            if (Contains(state_.Finished, pass)) return slot;
            if (decision.RunHere == pass) {
                lock.unlock();
                RunHere(pass, decision, observer);
                lock.lock();
                state_.Finished |= PassBit(pass);
                continue;
            }
            changed_.wait_for(lock, kPollInterval, [&] { return poolChanged_; });
            poolChanged_ = false;
            if (!observer) continue;
            lock.unlock();
            if (observer->CancelRequested()) throw RunCancelled();
            observer->OnPassesAhead(Ahead(pass));
            observer->OnProgress({pass, StepCountOfPass(pass), slot.stepsDone.load(std::memory_order_relaxed)});
            lock.lock();
        }
    }

    // Under the mutex.
    void Retract(PassSet passes) {
        for (int pass = 0; pass <= policy_.LastPass; ++pass) {
            if (Contains(passes, pass)) Slot(pass).cancelled.store(true, std::memory_order_relaxed);
        }
    }

    // Under the mutex: hands the passes to the pool, starting a thread for
    // each pass no idle one takes. Returns the passes handed over; a thread
    // that cannot be created makes the pool smaller for good.
    PassSet StartOnPool(const ScheduleDecision& decision) {
        PassSet handed = 0;
        for (int pass = 0; pass <= policy_.LastPass; ++pass) {
            if (!Contains(decision.Start, pass)) continue;
            if (CountOf(state_.Running) >= static_cast<int>(pool_.size()) && !GrowPool()) break;
            PassSlot& slot = Slot(pass);
            slot.cancelled.store(false, std::memory_order_relaxed);
            slot.stepsDone.store(0, std::memory_order_relaxed);
            state_.Running |= PassBit(pass);
            queue_.push_back({pass, Contains(decision.Record, pass), Contains(decision.Pipelined, pass)});
            handed |= PassBit(pass);
        }
        if (handed) work_.notify_all();
        return handed;
    }

    bool GrowPool() {
        try {
            pool_.emplace_back([this] { Work(); });
            return true;
        } catch (const std::system_error&) {
            state_.Threads = static_cast<int>(pool_.size());
            return false;
        }
    }

    struct Job {
        int pass;
        bool record;
        bool pipelined;
    };

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            const Job job = queue_.front();
            queue_.erase(queue_.begin());
            lock.unlock();
            PassSlot& slot = Slot(job.pass);
            SlotObserver observer(slot);
            RunOne(job, slot, &observer);
            lock.lock();
            state_.Running &= ~PassBit(job.pass);
            // A pass stopped on the way gives its slot back and may start
            // again; a pass that ended all the same keeps its result.
            if (slot.failure && IsCancellation(slot.failure)) {
                Clear(slot);
            } else {
                state_.Finished |= PassBit(job.pass);
            }
            poolChanged_ = true;
            changed_.notify_all();
        }
    }

    // With the caller's observer: a cancellation asked for ends up as the
    // pass's failure, which the deciding thread throws.
    void RunHere(int pass, const ScheduleDecision& decision, RunObserver* observer) {
        AheadReporter reporter(*this, pass, observer);
        RunOne({pass, Contains(decision.Record, pass), Contains(decision.Pipelined, pass)}, Slot(pass),
               observer ? &reporter : nullptr);
    }

    // The passes beyond `pass` that the pool runs or has finished.
    PassesAhead Ahead(int pass) {
        PassesAhead ahead;
        ahead.Threads = threads_;
        std::lock_guard lock(mutex_);
        for (int p = pass + 1; p <= policy_.LastPass && ahead.Count < static_cast<int>(ahead.Passes.size()); ++p) {
            const bool finished = Contains(state_.Finished, p);
            if (!finished && !Contains(state_.Running, p)) continue;
            const std::int32_t done = finished ? StepCountOfPass(p) : Slot(p).stepsDone.load(std::memory_order_relaxed);
            ahead.Passes[static_cast<std::size_t>(ahead.Count++)] = {p, done, finished};
        }
        return ahead;
    }

    // The caller's observer for a pass run on the deciding thread, told of
    // the passes ahead with every progress report.
    class AheadReporter : public RunObserver {
    public:
        AheadReporter(Refinement& refinement, int pass, RunObserver* observer)
            : refinement_(refinement), pass_(pass), observer_(observer) {}
        void OnProgress(const RunProgress& progress) override {
            observer_->OnPassesAhead(refinement_.Ahead(pass_));
            observer_->OnProgress(progress);
        }
        void OnPassFinished(const PassReport& report) override { observer_->OnPassFinished(report); }
        bool CancelRequested() const override { return observer_->CancelRequested(); }

    private:
        Refinement& refinement_;
        const int pass_;
        RunObserver* observer_;
    };

    void RunOne(const Job& job, PassSlot& slot, RunObserver* observer) {
        try {
            TrajectorySink* sink = nullptr;
            if (job.record && options_.Sinks) {
                slot.sink = options_.Sinks->MakeSink(job.pass, StepCountOfPass(job.pass));
                sink = slot.sink.get();
                if (job.pipelined) sink = Pipeline(slot);
            }
            slot.result = RunPass(params_, settings_, StepCountOfPass(job.pass),
                                  {.Pass = job.pass, .Observer = observer, .Sink = sink, .Events = options_.Events});
        } catch (...) {
            // Kept, not dropped: it is thrown on the deciding thread if the
            // order of passes reaches this one.
            slot.failure = std::current_exception();
        }
        // RunPass has finished the sink: every point has arrived.
        slot.pipeline.reset();
    }

    // The pipeline's own thread, or the sink itself when it cannot start.
    static TrajectorySink* Pipeline(PassSlot& slot) {
        try {
            slot.pipeline = std::make_unique<PipelinedSink>(*slot.sink);
            return slot.pipeline.get();
        } catch (const std::system_error&) {
            return slot.sink.get();
        }
    }

    // A decided pass's slot is no longer needed; the forecast moves on.
    void Advance(int decided, PassSlot& slot, const ErrorForecast& forecast) {
        Clear(slot);
        std::lock_guard lock(mutex_);
        state_.Finished &= ~PassBit(decided);
        state_.Decided = decided + 1;
        state_.Predicted = forecast.AcceptancePass(settings_.Tolerance, policy_.LastPass);
        // Only a close call is worth a hedge: a pass forecast well below the
        // tolerance is accepted as forecast, and the hedge would take its
        // thread for nothing.
        state_.Hedge =
            hedging_ && state_.Predicted >= 0 && forecast.ErrorOf(state_.Predicted) > kHedgeShare * settings_.Tolerance;
        state_.RecordFrom = 0;
        if (forecast.Known()) {
            const int from = forecast.AcceptancePass(options_.RecordMargin * settings_.Tolerance, policy_.LastPass);
            state_.RecordFrom = from >= 0 ? from : policy_.LastPass + 1;
        }
    }

    static void Clear(PassSlot& slot) {
        slot.result.reset();
        slot.failure = nullptr;
        slot.pipeline.reset();
        slot.sink.reset();
    }

    // The accepted pass's points; a pass that did not record is run again
    // with its points, on this thread.
    std::unique_ptr<TrajectorySink> AcceptedPoints(int pass, PassSlot& slot, RunObserver* observer) {
        if (!options_.Sinks) return nullptr;
        if (slot.sink) return std::move(slot.sink);
        std::unique_ptr<TrajectorySink> sink = options_.Sinks->MakeSink(pass, StepCountOfPass(pass));
        RunPass(params_, settings_, StepCountOfPass(pass), {.Pass = pass, .Observer = observer, .Sink = sink.get()});
        return sink;
    }

    void StopPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (PassSlot& slot : slots_) slot.cancelled.store(true, std::memory_order_relaxed);
        }
        work_.notify_all();
        for (std::thread& thread : pool_) thread.join();
        pool_.clear();
    }

    PassSlot& Slot(int pass) { return slots_[static_cast<std::size_t>(pass)]; }

    const ModelParams params_;
    const RunSettings settings_;
    const ConcurrencyOptions options_;
    const int threads_;
    const SchedulePolicy policy_;
    const bool hedging_;
    std::vector<PassSlot> slots_;
    std::vector<std::thread> pool_;
    // Guarded by mutex_.
    ScheduleState state_;
    std::vector<Job> queue_;
    bool poolChanged_ = false;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;  // a pass on the pool has ended
    std::condition_variable work_;     // a pass waits for the pool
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

double ErrorForecast::ErrorOf(int pass) const { return lastError_ * std::pow(ratio_, pass - lastPass_); }

int ErrorForecast::AcceptancePass(double tolerance, int lastPass) const {
    if (!Known() || !(tolerance > 0)) return -1;
    for (int pass = lastPass_ + 1; pass <= lastPass; ++pass) {
        if (ErrorOf(pass) < tolerance) return pass;
    }
    return -1;
}

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int RefinementThreads(int requested, bool recording) {
    if (requested > 0) return std::min(requested, kMaxThreads);
    const int cores = UsableCores();
    // The thread that fills the chart stores needs a share of a core: with
    // cores to spare, one is left to it.
    const int spare = recording && cores >= 3 ? 1 : 0;
    return std::clamp(cores - spare, 1, kMaxThreads);
}

ConcurrentRefinementResult RefineConcurrently(const ModelParams& params, const RunSettings& settings,
                                              RunObserver* observer, const ConcurrencyOptions& options) {
    if (!(settings.Tolerance > 0)) throw ToleranceNotPositiveError();
    Refinement refinement(params, settings, options);
    return refinement.Run(observer);
}

}  // namespace zevlon
