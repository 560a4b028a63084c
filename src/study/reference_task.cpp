/*
 * Runs ComputeReference on a thread of its own or inside Get, and keeps the outcome. The thread
 * reads params_, settings_ and cancel_ from this object, so the destructor has to outwait it. Get
 * moves the outcome from future_ into end_ or failure_, which Ready looks at first.
 */
#include "study/reference_task.h"

#include <chrono>
#include <system_error>

namespace zevlon::study {

ReferenceTask::ReferenceTask(const ModelParams& params, const RunSettings& settings, std::function<void()> ready)
    : params_(params), settings_(settings) {
    try {
        future_ = std::async(std::launch::async, [this, ready = std::move(ready)] {
            // A destructor makes the call, so it comes whether ComputeReference returns or throws.
            struct Notify {
                const std::function<void()>& Ready;
                ~Notify() {
                    if (Ready) Ready();
                }
            } notify{ready};
            return ComputeReference(params_, settings_, {.Cancel = &cancel_});
        });
        background_ = true;
    } catch (const std::system_error&) {
        // No thread to spare: Get() computes it on the caller's thread.
    }
}

ReferenceTask::~ReferenceTask() {
    // Set before the wait, which would otherwise last for the whole computation.
    cancel_ = true;
    if (future_.valid()) future_.wait();
}

bool ReferenceTask::Ready() const {
    if (end_ || failure_) return true;
    return future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const ReferenceEnd& ReferenceTask::Get() {
    if (!end_ && !failure_) {
        try {
            // get() leaves future_ invalid, so the result is stored; without that a second call
            // would compute it again on the caller's thread.
            end_ = future_.valid() ? future_.get() : ComputeReference(params_, settings_);
        } catch (const ReferenceUnavailable&) {
            failure_ = std::current_exception();
        }
    }
    if (failure_) std::rethrow_exception(failure_);
    return *end_;
}

}  // namespace zevlon::study
