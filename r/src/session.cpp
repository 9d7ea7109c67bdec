/*
 * Loads a model into a WorkingState the way the desktop's controls would. It sets control values
 * on an in-memory view and then calls the engine's loaders and steps. LoadModel either opens a
 * project or loads the three series, and then reads parameters, shows the interval, inverts and
 * preprocesses, in an order that depends on the command's purpose. RView keeps every message and
 * console line the engine shows, so when a step returns false, ThrowShown turns what was shown
 * into a Failure. InterruptCheck polls R between rows of a run and turns a user interrupt into a
 * stop request.
 */
#include "session.h"

#include "core/controls.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "io/imported_series_load.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "prep/preprocessing.h"
#include "quality/rate_band.h"

#include <R_ext/Utils.h>
#include <Rinternals.h>

namespace lumbo::r {

namespace {

// Has the signature that R_ToplevelExec expects, so the interrupt check can run inside it.
void CheckInterrupt(void*) { R_CheckUserInterrupt(); }

const char* const kSeriesNames[] = {"data", "target"};

::lumbo::SeriesRole EngineRole(Role role) {
    switch (role) {
        case Role::Data: return ::lumbo::SeriesRole::Data;
        case Role::Target: return ::lumbo::SeriesRole::Target;
        default: return ::lumbo::SeriesRole::TimeModel;
    }
}

// As the desktop loads that file (through the table import when columns
// were given) or numbers given from R.
void LoadSeries(Session& s, Role role, const SeriesInput& input) {
    // Any notes from the table import are kept on the session, each prefixed with its file name.
    bool loaded = false;
    if (input.file && input.importColumns) {
        std::vector<std::string> notes;
        loaded = ImportAndLoadSeries(s.state, s.view, EngineRole(role), *input.file, *input.importColumns, notes);
        for (const std::string& note : notes) s.importNotes.push_back("Import \"" + *input.file + "\": " + note);
    } else if (input.file) {
        switch (role) {
            case Role::Data: loaded = ReadData(s.state, s.view, *input.file); break;
            case Role::Target: loaded = ReadTarget(s.state, s.view, *input.file); break;
            default: loaded = ReadTimeModel(s.state, s.view, *input.file); break;
        }
    } else {
        switch (role) {
            case Role::Data: loaded = LoadDataSeries(s.state, s.view, input.columns, input.source); break;
            case Role::Target: loaded = LoadTargetSeries(s.state, s.view, input.columns, input.source); break;
            default: loaded = LoadTimeModelSeries(s.state, s.view, input.columns, input.source); break;
        }
    }
    // A loader that returns false has shown why. ThrowShown raises that as an input_error, or as a
    // file_error when a console line was written.
    if (!loaded) s.view.ThrowShown("input_error");
}

void ShowInterval(Session& s, const ModelRequest& request) {
    // With no interval given, the control keeps whatever value the loading left in it.
    if (request.intervalText) s.view.SetText(Control::DataInterval, *request.intervalText);
}

void Invert(Session& s, const ModelRequest& request, bool showInterval) {
    for (int series = 0; series < 2; ++series) {
        if (!request.invert[series]) continue;
        if (showInterval) ShowInterval(s, request);
        // InvertSeries is called with this series chosen in SeriesChoice, once for each series
        // asked.
        s.view.SetSelectedIndex(Control::SeriesChoice, series);
        InvertSeries(s.state, s.view);
    }
}

// The "Pre-Process" controls set for each series and "Process" pressed.
void Preprocess(Session& s, const ModelRequest& request, bool showInterval) {
    for (int series = 0; series < 2; ++series) {
        const SeriesSteps& steps = request.steps[series];
        if (!steps.detrend && !steps.taner) continue;
        // Process ends by resampling the current sub-model at this interval.
        if (showInterval) ShowInterval(s, request);
        s.view.SetSelectedIndex(Control::SeriesChoice, series);
        // Both checkboxes are set on every pass, so the data's steps never carry over into the
        // target's pass.
        s.view.SetChecked(Control::RemoveTrend, steps.detrend);
        s.view.SetChecked(Control::TanerFilter, steps.taner);
        if (steps.taner) {
            s.view.SetText(Control::FilterLow, steps.lf);
            s.view.SetText(Control::FilterHigh, steps.hf);
            s.view.SetText(Control::FilterRoll, steps.roll);
        }
        // A refused Process is thrown as "refused", with context naming the series, for example
        // "Preprocessing of the target refused: ...".
        if (!Process(s.state, s.view)) {
            s.view.ThrowShown("refused", std::string("Preprocessing of the ") + kSeriesNames[series] + " refused");
        }
    }
}

}  // namespace

bool InterruptCheck::operator()() {
    // Once an interrupt is seen, it stays seen without asking R again. Because last_ starts at the
    // clock's epoch, the first call always asks R.
    if (interrupted_) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(20)) return false;
    last_ = now;
    // R_CheckUserInterrupt jumps when the user interrupted: R_ToplevelExec
    // keeps that jump from crossing the engine's frames.
    interrupted_ = R_ToplevelExec(CheckInterrupt, nullptr) == FALSE;
    return interrupted_;
}

std::vector<ShownMessage> RView::TakeMessages() {
    std::vector<ShownMessage> taken;
    // Swapping leaves messages_ empty, so each message is reported only once.
    taken.swap(messages_);
    return taken;
}

void RView::ThrowShown(const char* kind, const std::string& context) {
    // Console lines take precedence over messages. Otherwise, only the last message shown is
    // reported, with its advice. With nothing shown at all, the context or "Refused" becomes the
    // whole message.
    if (!consoleLines_.empty()) throw Failure("file_error", consoleLines_.back());
    const std::vector<ShownMessage> shown = TakeMessages();
    if (shown.empty()) throw Failure(kind, context.empty() ? "Refused" : context);
    const std::string text = context.empty() ? shown.back().text : context + ": " + shown.back().text;
    throw Failure(kind, text, shown.back().advice);
}

// state is declared before view in Session, so it already exists when the view takes a reference
// to it.
Session::Session() : view(state) { InitialiseWorkingState(state); }

void LoadModel(Session& s, const ModelRequest& request, LoadFor purpose) {
    const bool align = purpose == LoadFor::Align;
    // Only aligning sets the matrix mode, and it defaults to Auto when unset.
    if (align) s.state.matrixMode = request.overrides.matrices.value_or(MatrixMode::Auto);
    // A quality check always loads the three series, even when a project is given. When no project
    // is used, data, target and timeModel must all be present.
    if (request.project && purpose != LoadFor::Quality) {
        OpenProject(s.state, s.view, *request.project);
        // Aligning goes on where the project stopped, with its current
        // sub-model's stored settings.
        if (align) ShowSettingsRecord(s.state, s.view, s.state.subModelSettings[s.state.currentSubModel - 1]);
    } else {
        LoadSeries(s, Role::Data, *request.data);
        // The interval asked for applies to the first resampling already.
        ShowInterval(s, request);
        LoadSeries(s, Role::Target, *request.target);
        LoadSeries(s, Role::TimeModel, *request.timeModel);
    }
    // A quality check skips the parameter file and the rate band, and it never re-shows the
    // interval before inverting or preprocessing.
    if (purpose == LoadFor::Quality) {
        Invert(s, request, false);
        Preprocess(s, request, false);
        return;
    }
    if (request.params) ReadParams(s.state, s.view, *request.params);
    // The interval given stands over what a project or parameter file says.
    ShowInterval(s, request);
    Invert(s, request, align);
    // The rate band is set before preprocessing, because Process resamples the current sub-model.
    if (align && request.overrides.band) SetRateBand(s.state, s.view, *request.overrides.band);
    Preprocess(s, request, align);
}

}  // namespace lumbo::r
