// Refinement with the passes run side by side. A pass depends only on the
// inputs and its own step count, so the passes of one refinement run on a
// small pool of threads while acceptance is decided in their order exactly as
// the one-pass-after-another algorithm does: the outcome (the accepted count
// and its end state, or the failure met first in pass order) is identical.
#pragma once

#include <cstdint>
#include <memory>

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
    std::unique_ptr<TrajectorySink> AcceptedSink;   // null without a factory
};

struct ConcurrencyOptions {
    int Threads = 0;                              // 0: as many as the machine has cores, at most kMaxThreads
    std::int32_t MaxStepCount = kMaxStepCount;
    PassSinkFactory* Sinks = nullptr;
    // Fill each pass's sink on a thread of its own (see PipelinedSink).
    bool PipelineSinks = true;
};

inline constexpr int kMaxThreads = 4;

// The number of threads a refinement uses for `requested` (0 for automatic).
int RefinementThreads(int requested);

// The observer is called only on the calling thread: progress of the lowest
// pass not yet decided, every pass's report in pass order, and polled for
// cancellation at least every 10 ms.
ConcurrentRefinementResult RefineConcurrently(const ModelParams& params, const RunSettings& settings,
                                              RunObserver* observer = nullptr,
                                              const ConcurrencyOptions& options = {});

}  // namespace zevlon
