// Letting the GIL go for a computation and taking it back, also while the
// interpreter finalises with a daemon thread still inside a call.
//
// Once finalisation has begun, Python 3.11 ends a thread that asks for the
// GIL inside take_gil with pthread_exit, which glibc carries out as a forced
// unwind of the thread's stack. Where that unwind leaves a noexcept function
// (every destructor, so a scoped guard that takes the GIL back in its
// destructor) it calls std::terminate; a catch (...) that does not rethrow
// aborts it as well (the concurrent refinement keeps a pass's failure so);
// and every destructor it runs would release Python objects without the GIL,
// on a thread the interpreter has given up. So the GIL is never taken back in
// a destructor, and a thread ended where it asks for the GIL, or while it
// runs Python code for a call, stops there instead, touching nothing, until
// the process exits: the interpreter waits for no daemon thread.
#pragma once

#include <Python.h>

#include <cxxabi.h>

#include <exception>
#include <utility>

namespace zevlon::python {

// Blocks the calling thread until the process ends.
[[noreturn]] void WaitForProcessExit();

// Lets the GIL go (PyEval_SaveThread), keeping the thread's state for TakeGil.
void ReleaseGil();
// Takes the GIL back with the state ReleaseGil kept; returns only with it.
void TakeGil();

// Runs `work` with the GIL released and returns its result, or rethrows what
// it threw, with the GIL held again. `work` must not touch Python.
template <class Work>
auto WithoutGil(Work&& work) -> decltype(work()) {
    ReleaseGil();
    std::exception_ptr failure;
    try {
        auto result = std::forward<Work>(work)();
        TakeGil();
        return result;
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // Out of the handler: a forced unwind cannot be caught, to park, while
    // another exception is.
    TakeGil();
    std::rethrow_exception(failure);
}

// Runs `call`, which may run Python code, with the GIL, on a thread that has
// let it go (inside WithoutGil), and releases the GIL again. No object with a
// destructor may live in `call` across a call into Python: the thread may be
// ended there, and its stack is not unwound.
template <class Call>
auto WithGil(Call&& call) -> decltype(call()) {
    TakeGil();
    try {
        auto result = std::forward<Call>(call)();
        ReleaseGil();
        return result;
    } catch (abi::__forced_unwind&) {
        WaitForProcessExit();
    } catch (...) {
        ReleaseGil();
        throw;
    }
}

}  // namespace zevlon::python
