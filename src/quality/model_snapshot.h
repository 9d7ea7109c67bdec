#pragma once
// A loaded working state and the controls it goes with: what the quality
// tools start every run from. Each run works on its own copy, so runs can go
// on side by side on worker threads while the original stays untouched.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/memory_view.h"
#include "core/working_state.h"

namespace lumbo {

struct ModelSnapshot {
    WorkingState state;
    MemoryView controls;
};

// Copies the state and the settings controls of a view (the "DTW" page, the
// data resampling interval and the "Pre-Process" group).
ModelSnapshot TakeSnapshot(const WorkingState& state, const View& view);

// A MemoryView that keeps the messages (and their advice) a run shows.
class CapturingView : public MemoryView {
public:
    explicit CapturingView(const MemoryView& controls) : MemoryView(controls) {}
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowMessageWithAdvice(const std::string& text, const std::string& line) override {
        messages.push_back(text);
        advice.push_back(line);
    }
    std::vector<std::string> messages;
    std::vector<std::string> advice;
};

// Progress of a long job: called on the calling thread with the parts done
// and the parts in all; returning false cancels the parts not yet started.
using Progress = std::function<bool(int32_t done, int32_t total)>;

}  // namespace lumbo
