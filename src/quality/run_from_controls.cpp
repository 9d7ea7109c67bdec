/*
 * Turns the controls into one alignment of the current sub-model. RunFromControls checks that
 * data, target and time model are loaded, reads the settings, plans the grid, runs and passes the
 * report to ShowRefusal. ShowRefusal shows a refusal's message with its advice and then lets
 * ApplyRefusal reset the window length.
 */
#include "quality/run_from_controls.h"

#include "core/time_model.h"
#include "quality/refusal_advice.h"

namespace lumbo {

void ApplyRefusal(View& view, const RunReport& report) {
    if (report.outcome == RunOutcome::Refused && report.check == RunCheck::CorrelationWindow) {
        view.SetText(Control::WindowLength, "10");
    }
}

void ShowRefusal(const WorkingState& state, View& view, const RunReport& report) {
    if (report.outcome != RunOutcome::Refused) return;
    // A run refused because nothing is loaded shows its bare message, with no advice and no change
    // to the controls.
    if (report.check == RunCheck::NothingLoaded) {
        view.ShowMessage(report.message);
        return;
    }
    view.ShowMessageWithAdvice(report.message, RefusalAdvice(state, report));
    ApplyRefusal(view, report);
}

RunOutcome RunFromControls(WorkingState& state, View& view) {
    if (!state.AllLoaded()) {
        view.ProcessEvents();
        view.ShowMessage("Import Data, Target and Time Model first!");
        return RunOutcome::Refused;
    }
    const RunSettings settings = ReadRunSettings(state, view);
    // The interval as typed names itself in the messages of a grid that
    // cannot be built.
    PlanSubModelGrid(state, view, state.currentSubModel);
    const RunReport report = RunAlignment(state, settings, view);
    ShowRefusal(state, view, report);
    return report.outcome;
}

}  // namespace lumbo
