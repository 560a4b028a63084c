// What a long call does for the interpreter while it runs without the GIL:
// every 10 ms or so it takes the GIL back for a moment to run the signal
// handlers (Ctrl+C raises KeyboardInterrupt there) and the caller's progress
// callback; either one raising ends the run with that exception.
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

#include "python/gil.h"
#include "simulation/run_errors.h"
#include "simulation/run_observer.h"

namespace zevlon::python {

class PythonRunObserver : public RunObserver {
public:
    // `progress` is None or a callable taking (steps, done): the step count
    // of the pass under way and the steps it has made.
    explicit PythonRunObserver(pybind11::object progress);

    void OnProgress(const RunProgress& progress) override { latest_ = progress; }
    void OnPassFinished(const PassReport& report) override { passes_.push_back(report); }
    bool CancelRequested() const override;

    // Every pass's report in pass order.
    const std::vector<PassReport>& Passes() const { return passes_; }
    // The exception that asked the run to stop, if one did. With the GIL.
    const pybind11::error_already_set* Failure() const { return failure_ ? &*failure_ : nullptr; }

private:
    // With the GIL: the signals' handlers, then the callback.
    bool PollInterpreter() const;

    pybind11::object progress_;
    RunProgress latest_;
    std::vector<PassReport> passes_;
    mutable std::chrono::steady_clock::time_point nextPoll_{};
    mutable std::optional<pybind11::error_already_set> failure_;
};

// Runs `work` with the GIL released; a run stopped by the observer raises the
// exception that stopped it.
template <class Work>
auto RunWithoutGil(PythonRunObserver& observer, Work&& work) -> decltype(work()) {
    try {
        return WithoutGil(std::forward<Work>(work));
    } catch (const RunCancelled&) {
        if (const pybind11::error_already_set* failure = observer.Failure()) throw *failure;
        throw;
    }
}

}  // namespace zevlon::python
