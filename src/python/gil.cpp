#include "python/gil.h"

#include <unistd.h>

namespace zevlon::python {
namespace {

// Kept here rather than found again: while the interpreter finalises,
// PyGILState_GetThisThreadState no longer knows the thread.
thread_local PyThreadState* releasedState = nullptr;

}  // namespace

void WaitForProcessExit() {
    // Woken only by a signal's handler, which every thread may run.
    for (;;) pause();
}

void ReleaseGil() { releasedState = PyEval_SaveThread(); }

void TakeGil() {
    try {
        PyEval_RestoreThread(releasedState);
    } catch (abi::__forced_unwind&) {
        WaitForProcessExit();
    }
}

}  // namespace zevlon::python
