#include "python/python_observer.h"

#include <utility>

namespace zevlon::python {
namespace {

// Often enough for Ctrl+C to answer within a tenth of a second, rarely
// enough that taking the GIL costs the run nothing it could measure, even
// when other threads hold the GIL for their whole switch interval.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

}  // namespace

PythonRunObserver::PythonRunObserver(pybind11::object progress) : progress_(std::move(progress)) {
    // Said at once, rather than by the first call minutes into a run.
    if (!progress_.is_none() && !PyCallable_Check(progress_.ptr())) {
        throw pybind11::type_error("progress must be None or a callable taking (steps, done)");
    }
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
    PyObject* const returned = PyObject_CallFunction(progress_.ptr(), "ii", latest_.StepCount, latest_.StepsDone);
    if (returned == nullptr) {
        failure_.emplace();
        return true;
    }
    Py_DECREF(returned);
    return false;
}

}  // namespace zevlon::python
