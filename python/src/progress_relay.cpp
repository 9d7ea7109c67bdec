#include "progress_relay.h"

#include <cstring>
#include <string>

namespace lumbo::python {

namespace py = pybind11;

namespace {

// True, False, None and numpy's booleans are answers; anything else (a
// string, a list, a number) is a mistake in the callback, not a wish to go
// on: bool("stop") would be true.
bool IsAnswer(const py::handle& answer) {
    if (answer.is_none() || PyBool_Check(answer.ptr())) return true;
    const char* type = Py_TYPE(answer.ptr())->tp_name;
    return std::strcmp(type, "numpy.bool_") == 0 || std::strcmp(type, "numpy.bool") == 0;
}

}  // namespace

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
    // Nothing the callback does may escape into the engine's threads: an
    // exception thrown there ends the interpreter. Whatever goes wrong is
    // kept, cancels the work, and is raised once the command has returned.
    try {
        const py::object answer = callback_(done, total);
        if (!IsAnswer(answer)) {
            const std::string type = Py_TYPE(answer.ptr())->tp_name;
            PyErr_SetString(PyExc_TypeError,
                            ("progress(done, total) returns True, False or None, not a " + type).c_str());
            raised_ = std::make_shared<py::error_already_set>();
        } else if (!answer.is_none() && !answer.cast<bool>()) {
            cancelled_ = true;
        }
    } catch (py::error_already_set& e) {
        raised_ = std::make_shared<py::error_already_set>(e);
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, (std::string("progress(done, total) failed: ") + e.what()).c_str());
        raised_ = std::make_shared<py::error_already_set>();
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
