#include "simulation/latest_run_policy.h"

namespace zevlon {

void LatestRunPolicy::Request() {
    ++newest_;
    if (running_ == 0) {
        running_ = newest_;
        runner_.StartRun(running_);
        return;
    }
    // Cancelled once: a second request while it winds down only moves the
    // waiting request on to the newer inputs.
    if (!waiting_) runner_.CancelRun();
    waiting_ = true;
}

LatestRunPolicy::Fate LatestRunPolicy::Finished(RunTicket ticket) {
    if (ticket == running_) running_ = 0;
    const bool show = ticket > shown_ && ticket > abandonedUpTo_;
    if (show) shown_ = ticket;
    if (running_ == 0 && waiting_) {
        waiting_ = false;
        running_ = newest_;
        runner_.StartRun(running_);
    }
    return show ? Fate::Show : Fate::Discard;
}

void LatestRunPolicy::Abandon() {
    waiting_ = false;
    abandonedUpTo_ = newest_;
    if (running_ != 0) runner_.CancelRun();
}

}  // namespace zevlon
