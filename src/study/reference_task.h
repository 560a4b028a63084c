// The reference computed beside the refinement, on a thread of its own, so
// that it adds no time to a run that takes longer than it does. Where no
// thread can be started it is computed when first asked for.
#pragma once

#include <exception>
#include <future>
#include <optional>

#include "simulation/model.h"
#include "study/reference_solution.h"

namespace zevlon::study {

class ReferenceTask {
public:
    ReferenceTask(const ModelParams& params, const RunSettings& settings);
    ReferenceTask(const ReferenceTask&) = delete;
    ReferenceTask& operator=(const ReferenceTask&) = delete;
    ~ReferenceTask();

    // Whether Get() would return at once.
    bool Ready() const;
    // Waits for the reference; throws ReferenceUnavailable.
    const ReferenceEnd& Get();

private:
    ModelParams params_;
    RunSettings settings_;
    std::future<ReferenceEnd> future_;
    std::optional<ReferenceEnd> end_;
    std::exception_ptr failure_;
};

}  // namespace zevlon::study
