#pragma once
// Ctrl+C during a long call made from Python. The engine runs with the
// interpreter's lock released; now and then (at most every 50 ms) the thread
// running it takes the lock briefly and lets the interpreter run its signal
// handlers. When one raises (KeyboardInterrupt for Ctrl+C), the exception is
// kept and the call is told to stop, as "Stop" stops a run; once the call has
// returned and holds the lock again, Rethrow raises it in Python.
#include <chrono>
#include <memory>

#include <pybind11/pybind11.h>

namespace lumbo::python {

class InterruptWatch {
public:
    // True once a signal handler has raised; the check runs at most every
    // 50 ms and only on the thread that owns the watch. Call it without the
    // interpreter's lock.
    bool Interrupted();
    // Raises the kept exception, if any; call it with the lock held.
    void Rethrow();

private:
    std::chrono::steady_clock::time_point lastCheck_{};
    std::shared_ptr<pybind11::error_already_set> raised_;
};

}  // namespace lumbo::python
