// Work that would take the core from the answer to the next input while the
// user is still changing the inputs (the reference solution after a run the
// wheel or a slider asked for) waits until they rest: the newest input's run
// has ended and no input has come for a quiet while. Times are the caller's
// clock's readings in seconds, so the rule follows from them alone.
#pragma once

#include <optional>

namespace zevlon {

class InputRest {
public:
    explicit InputRest(double quietSeconds) : quiet_(quietSeconds) {}

    // An input at `now`: its run is under way.
    void Input(double now);
    // The newest input's run has ended (finished, failed or cancelled).
    void RunEnded() { running_ = false; }

    // Seconds from `now` until the inputs rest, 0 once they do; none while
    // the newest input's run is under way (its end is to be waited for).
    std::optional<double> RestsIn(double now) const;

private:
    double quiet_;
    std::optional<double> lastInput_;
    bool running_ = false;
};

}  // namespace zevlon
