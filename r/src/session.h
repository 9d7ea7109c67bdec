#pragma once
// What every command called from R shares: the view it runs with (controls
// in memory, nothing drawn, the messages kept for the condition that reports
// them, Esc / Ctrl+C turned into "Stop"), the failures handed back to R as
// conditions, and the model's inputs as R gives them.
//
// Only the calling thread (R's) ever touches R here; the engine's worker
// threads see plain C++ values.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/memory_view.h"
#include "core/series_file.h"
#include "core/working_state.h"
#include "io/table_import.h"
#include "quality/model_snapshot.h"
#include "quality/settings_overrides.h"

namespace lumbo::r {

// Asks R whether the user pressed Esc or Ctrl+C, at most every 20 ms, on
// R's thread. The interrupt is taken from R (it does not unwind through the
// engine); the command stops as "Stop" stops a run and raises it again once
// the engine has returned.
class InterruptCheck {
public:
    bool operator()();
    bool Interrupted() const { return interrupted_; }

private:
    std::chrono::steady_clock::time_point last_{};
    bool interrupted_ = false;
};

struct ShownMessage {
    std::string text, advice;
};

class RView : public MemoryView {
public:
    explicit RView(WorkingState& state) : state_(state) {}

    void ShowMessage(const std::string& text) override { messages_.push_back({text, {}}); }
    void ShowMessageWithAdvice(const std::string& text, const std::string& advice) override {
        messages_.push_back({text, advice});
    }
    void WriteConsoleLine(const std::string& text) override { consoleLines_.push_back(text); }
    // Between the rows of a run.
    void ProcessEvents() override {
        if (interrupts_()) state_.stopRequested = true;
    }

    InterruptCheck& Interrupts() { return interrupts_; }
    std::vector<ShownMessage> TakeMessages();

    // After a loader or a step returned false: what it showed, thrown (a
    // console line as FileError, a message as Failure of the kind given).
    [[noreturn]] void ThrowShown(const char* kind, const std::string& context = {});

private:
    WorkingState& state_;
    InterruptCheck interrupts_;
    std::vector<ShownMessage> messages_;
    std::vector<std::string> consoleLines_;
};

// A part (sub-model, fold) that was refused.
struct PartRefusal {
    int32_t part = 0;
    std::string message, advice;
};

// A failure with the condition class it becomes in R ("input_error",
// "refused", "usage_error", ...: lumbo_<kind>), Lumbo's message, its advice
// and the parts refused.
class Failure : public LumboError {
public:
    Failure(std::string kind, const std::string& message, std::string advice = {},
            std::vector<PartRefusal> parts = {})
        : LumboError(message), kind_(std::move(kind)), advice_(std::move(advice)), parts_(std::move(parts)) {}
    const std::string& Kind() const { return kind_; }
    const std::string& Advice() const { return advice_; }
    const std::vector<PartRefusal>& Parts() const { return parts_; }

private:
    std::string kind_, advice_;
    std::vector<PartRefusal> parts_;
};

[[noreturn]] inline void Usage(const std::string& message) { throw Failure("usage_error", message); }

enum class Role { Data, Target, TimeModel };

// A series: a file (through the table import when columns are given) or
// two columns of numbers from R.
struct SeriesInput {
    std::optional<std::string> file;
    std::optional<SeriesImportRequest> importColumns;
    SeriesFile columns;
    std::string source;  // how messages name numbers given from R ("data frame data")
};

struct SeriesSteps {
    bool detrend = false, taner = false;
    std::string lf, hf, roll;
};

// Everything that decides which model a command runs on.
struct ModelRequest {
    std::optional<SeriesInput> data, target, timeModel;
    std::optional<std::string> project, params;
    SettingsOverrides overrides;
    std::optional<std::string> intervalText;  // as typed, for the loaders' first resampling
    bool invert[2] = {false, false};           // data, target
    SeriesSteps steps[2];
};

struct Session {
    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    WorkingState state;
    RView view;
    std::vector<std::string> importNotes;  // `Import "file": ...`
};

// How the command line loads for each command: align (the project's stored
// settings shown, the rate band set), posterior (as opened), check and sweep
// (three series only). Each returns nothing when the load went through and
// throws the step's refusal otherwise.
enum class LoadFor { Align, Posterior, Quality };
void LoadModel(Session& session, const ModelRequest& request, LoadFor purpose);

}  // namespace lumbo::r
