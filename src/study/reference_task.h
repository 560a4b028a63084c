// The reference computed beside the refinement, on a thread of its own, so
// that it adds no time to a run. Where no thread can be started it is
// computed when first asked for.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <optional>

#include "simulation/model.h"
#include "study/reference_solution.h"

namespace zevlon::study {

class ReferenceTask {
public:
    // `ready`, when given, is called on the task's thread once the result is
    // there (and not at all when no thread could be started).
    ReferenceTask(const ModelParams& params, const RunSettings& settings, std::function<void()> ready = {});
    ReferenceTask(const ReferenceTask&) = delete;
    ReferenceTask& operator=(const ReferenceTask&) = delete;
    // Stops the computation if it still runs, within one series step.
    ~ReferenceTask();

    // Whether the reference is computed on a thread of its own (and `ready`
    // will be called).
    bool InBackground() const { return background_; }
    // Whether Get() would return at once.
    bool Ready() const;
    // Waits for the reference; throws ReferenceUnavailable.
    const ReferenceEnd& Get();

private:
    ModelParams params_;
    RunSettings settings_;
    std::atomic<bool> cancel_{false};
    std::future<ReferenceEnd> future_;
    bool background_ = false;
    std::optional<ReferenceEnd> end_;
    std::exception_ptr failure_;
};

}  // namespace zevlon::study
