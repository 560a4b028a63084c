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
#include "simulation/model.h"
#include "simulation/run_errors.h"
#include "simulation/run_observer.h"

namespace zevlon::python {

// How the steps a whole call is expected to make are told: a fixed pass's
// are its own, a refinement's the passes up to the one the error forecast
// expects to be accepted (the forecast the refinement schedules by).
struct ExpectedWork {
    bool Refining = false;
    IntegrationMethod Method = IntegrationMethod::Euler;
    double Tolerance = 0;
    int LastPass = 0;
};

ExpectedWork RefinementProgress(const RunSettings& settings, std::int32_t maxStepCount);
inline ExpectedWork FixedPassProgress() { return {}; }

class PythonRunObserver : public RunObserver {
public:
    // `progress` is None or a callable taking (steps, done, total): the step
    // count of the pass under way, the steps it has made and the steps of
    // the whole call expected so far; one taking two arguments gets (steps,
    // done), as it always did.
    PythonRunObserver(pybind11::object progress, const ExpectedWork& work);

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
    std::int64_t ExpectedSteps() const;

    pybind11::object progress_;
    bool progressTakesTotal_ = true;
    ExpectedWork work_;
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
