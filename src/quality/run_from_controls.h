#pragma once
// A run as the windows and the outside driver make it: the settings read
// from the controls, a refusal shown with its line of advice.
#include "align/run_alignment.h"
#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

// What a refusal changes in the controls besides its message: after the
// correlation window's refusal "Window length:" shows 10. Nothing otherwise.
void ApplyRefusal(View& view, const RunReport& report);

// Shows a refused run's message with the advice for its check; after the
// correlation window's refusal "Window length:" shows 10, so that pressing
// "Run" again aligns with a window of 10. Nothing for a run that was not
// refused.
void ShowRefusal(const WorkingState& state, View& view, const RunReport& report);

// Reads the settings from the controls (ReadRunSettings: a text that is not
// a number throws InputError before anything changes, as does a "Data
// resampling interval" that gives the current sub-model no grid), runs the
// current sub-model with them and shows a refusal.
RunOutcome RunFromControls(WorkingState& state, View& view);

}  // namespace lumbo
