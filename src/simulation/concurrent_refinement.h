// Refinement with the passes run side by side. A pass depends only on the
// inputs and its own step count, so the passes of one refinement run on a
// small pool of threads while acceptance is decided in their order exactly as
// the one-pass-after-another algorithm does: the outcome (the accepted count
// and its end state, or the failure met first in pass order) is identical.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>

#include "simulation/run.h"

namespace zevlon {

// Makes the sink that records the points of one pass while it runs, so the
// accepted pass needs no replay. Called from the pool's threads.
class PassSinkFactory {
public:
    virtual ~PassSinkFactory() = default;
    virtual std::unique_ptr<TrajectorySink> MakeSink(int pass, std::int32_t stepCount) = 0;
};

struct ConcurrentRefinementResult {
    RefinementResult Accepted;
    std::unique_ptr<TrajectorySink> AcceptedSink;  // null without a factory
    int AcceptedPass = 0;
};

// A factory of sinks of one type, which gives the accepted pass's sink back
// as that type: it knows the sink it made last for each pass.
template <class Sink>
class SinkFactoryOf : public PassSinkFactory {
public:
    using Make = std::function<std::unique_ptr<Sink>(int pass, std::int32_t stepCount)>;
    explicit SinkFactoryOf(Make make) : make_(std::move(make)) {}

    std::unique_ptr<TrajectorySink> MakeSink(int pass, std::int32_t stepCount) override {
        std::unique_ptr<Sink> sink = make_(pass, stepCount);
        std::lock_guard lock(mutex_);
        latest_.at(static_cast<std::size_t>(pass)) = sink.get();
        return sink;
    }
    // Takes the accepted sink out of the result.
    std::unique_ptr<Sink> Adopt(ConcurrentRefinementResult& result) {
        Sink* sink = latest_.at(static_cast<std::size_t>(result.AcceptedPass));
        if (!result.AcceptedSink || result.AcceptedSink.get() != sink)
            throw std::logic_error("not this factory's sink");
        result.AcceptedSink.release();
        return std::unique_ptr<Sink>(sink);
    }

private:
    Make make_;
    std::mutex mutex_;
    std::array<Sink*, kLastPass + 1> latest_{};
};

struct ConcurrencyOptions {
    // Threads at work, the calling thread included (it runs the passes in
    // order); 0: as many as the machine has cores, at most kMaxThreads.
    // Threads that cannot be created are done without, down to none.
    int Threads = 0;
    std::int32_t MaxStepCount = kMaxStepCount;
    // With threads to spare, a long pass's sink is filled on a thread of its own (PipelinedSink).
    PassSinkFactory* Sinks = nullptr;
    // Events found in every pass and handed over with its report; none when null.
    const EventRequest* Events = nullptr;
    // Passes up to this many steps always record their points; longer ones
    // only while the forecast puts their error below RecordMargin times the
    // tolerance (so only those it expects to be accepted). An accepted pass
    // that did not record is run again.
    std::int32_t AlwaysRecordUpTo = 1 << 16;
    double RecordMargin = 1;
    // Shorter passes take less than starting a thread: they run on the
    // calling thread, so a short refinement starts no thread at all.
    std::int32_t PooledFromSteps = 40960;
};

inline constexpr int kMaxThreads = 4;

// What the error estimates so far say of the passes to come, assuming they go
// on falling by the ratio of the last two (at least the method's own). Used
// only to decide which passes to run ahead and which to record: the outcome
// never depends on it.
class ErrorForecast {
public:
    // From the errors of passes 1, 2, ...; unknown while they are too few or
    // do not converge steadily.
    static ErrorForecast From(std::span<const double> errors, IntegrationMethod method);
    bool Known() const { return ratio_ > 0; }
    double ErrorOf(int pass) const;
    // The first pass up to `lastPass` expected below the tolerance, or -1.
    int AcceptancePass(double tolerance, int lastPass) const;

private:
    int lastPass_ = 0;
    double lastError_ = 0;
    double ratio_ = 0;
};

// The cores this process may run on (taskset and cgroups narrow them), which
// std::thread::hardware_concurrency does not see; at least 1.
int UsableCores();

// The number of threads a refinement uses for `requested` (0 for automatic),
// the calling thread included, when its passes record points or not.
int RefinementThreads(int requested, bool recording);

// The observer is called only on the calling thread: progress of the lowest
// pass not yet decided, every pass's report in pass order, and polled for
// cancellation at least every 10 ms. A pass is decided as soon as it ends.
ConcurrentRefinementResult RefineConcurrently(const ModelParams& params, const RunSettings& settings,
                                              RunObserver* observer = nullptr, const ConcurrencyOptions& options = {});

}  // namespace zevlon
