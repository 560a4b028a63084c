#include "study/reference_task.h"

#include <chrono>
#include <system_error>

namespace zevlon::study {

ReferenceTask::ReferenceTask(const ModelParams& params, const RunSettings& settings)
    : params_(params), settings_(settings) {
    try {
        future_ = std::async(std::launch::async, [params, settings] { return ComputeReference(params, settings); });
    } catch (const std::system_error&) {
        // No thread to spare: Get() computes it on the caller's thread.
    }
}

// The future of std::async waits for its thread here, at most the work bound.
ReferenceTask::~ReferenceTask() = default;

bool ReferenceTask::Ready() const {
    if (end_ || failure_) return true;
    return future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const ReferenceEnd& ReferenceTask::Get() {
    if (!end_ && !failure_) {
        try {
            end_ = future_.valid() ? future_.get() : ComputeReference(params_, settings_);
        } catch (const ReferenceUnavailable&) {
            failure_ = std::current_exception();
        }
    }
    if (failure_) std::rethrow_exception(failure_);
    return *end_;
}

}  // namespace zevlon::study
