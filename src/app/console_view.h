#pragma once
// The console View, for the command line and the desktop program's headless
// start: controls held in memory, charts ignored, message boxes and the run's
// labels printed on standard error, a progress bar on standard error when it
// is a terminal.
#include <string>
#include <vector>

#include "core/memory_view.h"

namespace lumbo {

class ConsoleView : public MemoryView {
public:
    ConsoleView();

    void SetText(Control control, const std::string& text) override;
    void SetProgress(int minimum, int maximum, int step, int position) override;
    void SetProgressPosition(int position) override;
    void StepProgress() override;
    void ShowMessage(const std::string& text) override;
    // The text, then the advice on the next line.
    void ShowMessageWithAdvice(const std::string& text, const std::string& advice) override;
    // The readers' file-handling line, on standard error: the command line's
    // standard output holds results only.
    void WriteConsoleLine(const std::string& text) override;

    // Messages shown since the last call, for reporting a refused run.
    std::vector<std::string> TakeMessages();
    // Ends a progress bar line, if one is drawn.
    void FinishProgress();

private:
    void DrawProgress();

    bool terminal_ = false;
    bool barShown_ = false;
    int lastPercent_ = -1;
    std::vector<std::string> messages_;
};

}  // namespace lumbo
