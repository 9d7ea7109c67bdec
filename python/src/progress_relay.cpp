#include "progress_relay.h"

namespace lumbo::python {

namespace py = pybind11;

ProgressRelay::~ProgressRelay() {
    py::gil_scoped_acquire lock;
    callback_ = py::object();
}

bool ProgressRelay::operator()(int32_t done, int32_t total) {
    if (raised_ || interrupts_.Interrupted()) return false;
    if (cancelled_) return false;
    if (callback_.is_none()) return true;
    py::gil_scoped_acquire lock;
    lastDone_ = done;
    lastTotal_ = total;
    try {
        const py::object answer = callback_(done, total);
        if (!answer.is_none() && !answer.cast<bool>()) cancelled_ = true;
    } catch (py::error_already_set& e) {
        raised_ = std::make_shared<py::error_already_set>(e);
    }
    return !cancelled_ && !raised_;
}

void ProgressRelay::Finish() {
    if (callback_.is_none() || cancelled_ || raised_ || lastTotal_ <= 0 || lastDone_ >= lastTotal_) return;
    lastDone_ = lastTotal_;
    const py::object answer = callback_(lastTotal_, lastTotal_);
    (void)answer;
}

void ProgressRelay::Rethrow() {
    interrupts_.Rethrow();
    if (raised_) {
        std::shared_ptr<py::error_already_set> raised = std::move(raised_);
        throw *raised;
    }
}

}  // namespace lumbo::python
