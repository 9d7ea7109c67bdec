#pragma once
// The View of a command called from Python: the controls in memory as the
// command line holds them, nothing drawn, the messages and console lines
// kept for the exception or the notes that report them, the warping path
// kept when asked, and Ctrl+C turned into "Stop".
#include <string>
#include <vector>

#include "core/memory_view.h"
#include "core/working_state.h"
#include "interrupt_watch.h"

namespace lumbo::python {

struct ShownMessage {
    std::string text;
    std::string advice;
};

class PythonView : public MemoryView {
public:
    // The state whose runs Ctrl+C stops.
    explicit PythonView(WorkingState& state) : state_(state) {}

    void ShowMessage(const std::string& text) override { messages_.push_back({text, {}}); }
    void ShowMessageWithAdvice(const std::string& text, const std::string& advice) override {
        messages_.push_back({text, advice});
    }
    void WriteConsoleLine(const std::string& text) override { consoleLines_.push_back(text); }

    // The warping path of the cost matrix, (target sample, data sample) per
    // point, kept while KeepPath(true).
    void KeepPath(bool keep) { keepPath_ = keep; }
    void ClearSeries(SeriesId series) override;
    void AddPoint(SeriesId series, double x, double y) override;
    const std::vector<double>& PathTargetRows() const { return pathTarget_; }
    const std::vector<double>& PathDataRows() const { return pathData_; }

    // Between the rows of a run: Ctrl+C asks the run to stop.
    void ProcessEvents() override;
    InterruptWatch& Interrupts() { return interrupts_; }

    // Messages shown since the last call.
    std::vector<ShownMessage> TakeMessages();
    // Console lines written since the last call.
    std::vector<std::string> TakeConsoleLines();

    // After a loader or a step returned false: throws what it showed, a file
    // that could not be read as FileError, a message (with its advice) as
    // AdvisedError of the kind given.
    [[noreturn]] void ThrowShown(bool refusal, const std::string& context = {});

private:
    WorkingState& state_;
    InterruptWatch interrupts_;
    std::vector<ShownMessage> messages_;
    std::vector<std::string> consoleLines_;
    bool keepPath_ = false;
    std::vector<double> pathTarget_, pathData_;
};

}  // namespace lumbo::python
