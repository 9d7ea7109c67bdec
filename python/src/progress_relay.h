#pragma once
// The progress of a check or a sweep, called on the thread that waits for
// the jobs: Ctrl+C cancels the jobs not yet started, and a Python callback
// progress(done, total), if given, is told the counts and cancels them by
// returning False. An exception the callback raises cancels too, and is
// raised again once the command has returned; so does an answer that is
// not True, False or None (a TypeError), and never reaches the engine.
#include <cstdint>
#include <memory>

#include <pybind11/pybind11.h>

#include "interrupt_watch.h"

namespace lumbo::python {

class ProgressRelay {
public:
    explicit ProgressRelay(pybind11::object callback) : callback_(std::move(callback)) {}
    ~ProgressRelay();

    // Without the interpreter's lock: false to cancel.
    bool operator()(int32_t done, int32_t total);
    // With the lock: the KeyboardInterrupt or the callback's exception.
    void Rethrow();
    // With the lock, once the work is done and nothing cancelled it: tells
    // the callback total of total when the last count it had fell short (the
    // last steps of a run may end without a count of their own).
    void Finish();
    // The callback asked to stop.
    bool CancelledByCallback() const { return cancelled_; }

private:
    pybind11::object callback_;
    InterruptWatch interrupts_;
    std::shared_ptr<pybind11::error_already_set> raised_;
    bool cancelled_ = false;
    int32_t lastDone_ = 0, lastTotal_ = 0;
};

}  // namespace lumbo::python
