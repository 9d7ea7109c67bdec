/*
 * Extends MemoryView so that controls stay in memory while messages, run labels and a progress bar
 * go to standard error. Each override first updates the MemoryView state and then prints.
 * FinishProgress ends any drawn bar line before other text, so messages never share a line with
 * the bar. Messages are kept until TakeMessages hands them over and clears them.
 */
#include "app/console_view.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace lumbo {

// The bar is drawn only when standard error is a terminal, keeping redirected logs free of
// carriage-return updates.
ConsoleView::ConsoleView() : terminal_(isatty(STDERR_FILENO) == 1) {}

void ConsoleView::SetText(Control control, const std::string& text) {
    MemoryView::SetText(control, text);
    if (control == Control::RunInfo) {
        FinishProgress();
        // The label first holds the memory estimate, then the elapsed time.
        const bool estimate = text.rfind("Appr.", 0) == 0;
        std::cerr << (estimate ? text : "Time elapsed: " + text) << '\n';
    }
}

void ConsoleView::SetProgress(int minimum, int maximum, int step, int position) {
    MemoryView::SetProgress(minimum, maximum, step, position);
    // Forgetting the last percentage forces the next step to redraw, even at an unchanged value.
    lastPercent_ = -1;
}

void ConsoleView::SetProgressPosition(int position) {
    MemoryView::SetProgressPosition(position);
    lastPercent_ = -1;
}

void ConsoleView::StepProgress() {
    MemoryView::StepProgress();
    if (terminal_) DrawProgress();
}

void ConsoleView::DrawProgress() {
    // A maximum of zero or less is treated as 1 to avoid dividing by zero.
    const int maximum = ProgressMaximum() > 0 ? ProgressMaximum() : 1;
    int percent = static_cast<int>(100.0 * ProgressPosition() / maximum);
    percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    const int width = 40;
    // For example, 37 % fills 37 * 40 / 100 = 14 of the 40 cells.
    const int filled = percent * width / 100;
    std::string bar = "\r[" + std::string(filled, '#') + std::string(width - filled, '.') + "] ";
    // The leading carriage return overwrites the previous bar in place.
    std::fprintf(stderr, "%s%3d%%", bar.c_str(), percent);
    std::fflush(stderr);
    barShown_ = true;
}

void ConsoleView::FinishProgress() {
    if (barShown_) {
        std::fputc('\n', stderr);
        barShown_ = false;
    }
}

void ConsoleView::ShowMessage(const std::string& text) {
    FinishProgress();
    std::cerr << text << '\n';
    messages_.push_back(text);
}

void ConsoleView::ShowMessageWithAdvice(const std::string& text, const std::string& advice) {
    ShowMessage(text);
    if (!advice.empty()) std::cerr << advice << '\n';
}

void ConsoleView::WriteConsoleLine(const std::string& text) {
    FinishProgress();
    std::cerr << text << '\n';
    messages_.push_back(text);
}

std::vector<std::string> ConsoleView::TakeMessages() {
    std::vector<std::string> taken;
    taken.swap(messages_);
    return taken;
}

}  // namespace lumbo
