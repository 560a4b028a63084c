// Runs asked for faster than they finish (a wheel turned, a slider dragged):
// only the newest request matters. One run is in flight at a time; a request
// while it runs cancels it and waits as the single next run, so requests
// never queue, and a result never replaces one of a newer request.
#pragma once

#include <cstdint>

namespace zevlon {

using RunTicket = std::uint64_t;

class LatestRunPolicy {
public:
    // What carries the runs out: starts one (reading the newest inputs then,
    // so the waiting request needs nothing kept) and asks the one under way to
    // stop. Each started run must end with one call of Finished, cancelled or not.
    class Runner {
    public:
        virtual ~Runner() = default;
        virtual void StartRun(RunTicket ticket) = 0;
        virtual void CancelRun() = 0;
    };

    enum class Fate {
        Show,     // no newer result is shown: the run's result replaces what is shown
        Discard,  // a newer request's result is already shown
    };

    explicit LatestRunPolicy(Runner& runner) : runner_(runner) {}

    // The newest request: started at once when nothing runs, else the run
    // under way is cancelled and this one starts when it has ended.
    void Request();
    // The run `ticket` has ended. Call Fate before anything of the result is
    // shown; a waiting request is started after it (by the runner's StartRun).
    Fate Finished(RunTicket ticket);
    // A newer request than `ticket` has been made, or it was abandoned: its
    // failure or cancellation is no news to the user, and a run not yet
    // begun need not begin.
    bool Superseded(RunTicket ticket) const { return ticket < newest_ || ticket <= abandonedUpTo_; }
    // Forgets the waiting request and cancels the run under way (NEW, an
    // explicit START, the window closing); its result will be discarded.
    void Abandon();
    bool Running() const { return running_ != 0; }

private:
    Runner& runner_;
    RunTicket newest_ = 0;   // the newest request's ticket
    RunTicket running_ = 0;  // the run under way, 0 when none
    RunTicket shown_ = 0;    // the newest result shown
    RunTicket abandonedUpTo_ = 0;
    bool waiting_ = false;
};

}  // namespace zevlon
