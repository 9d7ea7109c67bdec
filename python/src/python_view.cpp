/*
 * Keeps what a command run from Python would show, instead of drawing it: only the cost-path
 * series is stored, a Ctrl+C seen between rows becomes a stop request on the state, and ThrowShown
 * turns the last kept console line or message into the matching exception.
 */
#include "python_view.h"

#include "binding_errors.h"
#include "core/errors.h"

namespace lumbo::python {

void PythonView::ClearSeries(SeriesId series) {
    if (series != SeriesId::CostPath) return;
    pathTarget_.clear();
    pathData_.clear();
}

void PythonView::AddPoint(SeriesId series, double x, double y) {
    if (!keepPath_ || series != SeriesId::CostPath) return;
    pathTarget_.push_back(x);
    pathData_.push_back(y);
}

void PythonView::ProcessEvents() {
    if (interrupts_.Interrupted()) state_.stopRequested = true;
}

std::vector<ShownMessage> PythonView::TakeMessages() {
    std::vector<ShownMessage> taken;
    taken.swap(messages_);
    return taken;
}

std::vector<std::string> PythonView::TakeConsoleLines() {
    std::vector<std::string> taken;
    taken.swap(consoleLines_);
    return taken;
}

void PythonView::ThrowShown(bool refusal, const std::string& context) {
    const std::vector<std::string> lines = TakeConsoleLines();
    // A console line wins over any message, and the last one is reported as a file that could not
    // be read.
    if (!lines.empty()) throw FileError(lines.back());
    const std::vector<ShownMessage> shown = TakeMessages();
    if (shown.empty()) throw LumboError(context.empty() ? "Refused" : context);
    const std::string text = context.empty() ? shown.back().text : context + ": " + shown.back().text;
    throw AdvisedError(refusal ? AdvisedError::Kind::Refused : AdvisedError::Kind::Input, text, shown.back().advice);
}

}  // namespace lumbo::python
