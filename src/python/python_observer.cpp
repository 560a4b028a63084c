#include "python/python_observer.h"

#include <algorithm>
#include <utility>

#include "simulation/concurrent_refinement.h"
#include "simulation/run.h"

namespace zevlon::python {
namespace {

// Often enough for Ctrl+C to answer within a tenth of a second, rarely
// enough that taking the GIL costs the run nothing it could measure, even
// when other threads hold the GIL for their whole switch interval.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// A callback whose signature binds only two positional arguments was
// written for (steps, done); one without a signature to read gets all three.
bool TakesTotal(const pybind11::object& progress) {
    try {
        pybind11::module_::import("inspect").attr("signature")(progress).attr("bind")(1, 2, 3);
        return true;
    } catch (pybind11::error_already_set& error) {
        return !error.matches(PyExc_TypeError);
    }
}

}  // namespace

ExpectedWork RefinementProgress(const RunSettings& settings, std::int32_t maxStepCount) {
    int lastPass = 0;
    while (StepCountOfPass(lastPass) < maxStepCount) ++lastPass;
    return {.Refining = true, .Method = settings.Method, .Tolerance = settings.Tolerance, .LastPass = lastPass};
}

PythonRunObserver::PythonRunObserver(pybind11::object progress, const ExpectedWork& work)
    : progress_(std::move(progress)), work_(work) {
    // Said at once, rather than by the first call minutes into a run.
    if (!progress_.is_none() && !PyCallable_Check(progress_.ptr())) {
        throw pybind11::type_error("progress must be None or a callable taking (steps, done, total)");
    }
    if (!progress_.is_none()) progressTakesTotal_ = TakesTotal(progress_);
}

std::int64_t PythonRunObserver::ExpectedSteps() const {
    if (!work_.Refining) return latest_.StepCount;
    std::vector<double> errors;
    for (const PassReport& report : passes_) {
        if (report.Error) errors.push_back(*report.Error);
    }
    int expected = latest_.Pass;
    const ErrorForecast forecast = ErrorForecast::From(errors, work_.Method);
    if (forecast.Known()) {
        const int accepted = forecast.AcceptancePass(work_.Tolerance, work_.LastPass);
        expected = std::max(expected, accepted >= 0 ? accepted : work_.LastPass);
    }
    // Passes 0 to `expected`: 10 + 20 + ... = 10 (2^(expected+1) - 1).
    return 2 * std::int64_t{StepCountOfPass(std::min(expected, work_.LastPass))} - kInitialStepCount;
}

bool PythonRunObserver::CancelRequested() const {
    if (failure_) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextPoll_) return false;
    nextPoll_ = now + kPollInterval;
    // Parks the thread where the interpreter ends it: unwound, it would pass
    // the concurrent refinement's catch of a pass's failure.
    return WithGil([this] { return PollInterpreter(); });
}

// In the C API, so that no temporary lives across the calls into Python.
bool PythonRunObserver::PollInterpreter() const {
    if (PyErr_CheckSignals() != 0) {
        failure_.emplace();  // takes the exception the handler raised
        return true;
    }
    // Nothing to say before the first pass has reported.
    if (progress_.is_none() || latest_.StepCount == 0) return false;
    PyObject* const returned = progressTakesTotal_
                                   ? PyObject_CallFunction(progress_.ptr(), "iiL", latest_.StepCount, latest_.StepsDone,
                                                           static_cast<long long>(ExpectedSteps()))
                                   : PyObject_CallFunction(progress_.ptr(), "ii", latest_.StepCount, latest_.StepsDone);
    if (returned == nullptr) {
        failure_.emplace();
        return true;
    }
    Py_DECREF(returned);
    return false;
}

}  // namespace zevlon::python
