/*
 * Polls Python's signal handlers at most every 50 ms, taking the interpreter's lock only for that
 * check; a raised exception is kept so that Rethrow can throw it once.
 */
#include "interrupt_watch.h"

namespace lumbo::python {

namespace py = pybind11;

bool InterruptWatch::Interrupted() {
    if (raised_) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastCheck_ < std::chrono::milliseconds(50)) return false;
    lastCheck_ = now;
    py::gil_scoped_acquire lock;
    if (PyErr_CheckSignals() != 0) raised_ = std::make_shared<py::error_already_set>();
    return raised_ != nullptr;
}

void InterruptWatch::Rethrow() {
    if (!raised_) return;
    // Moving the exception out empties raised_ first, so the watch starts clear again.
    std::shared_ptr<py::error_already_set> raised = std::move(raised_);
    throw *raised;
}

}  // namespace lumbo::python
