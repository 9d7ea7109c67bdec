#pragma once
// Settings read from and written to the main window's controls, and the
// sub-model display that every change of the current sub-model keeps.
#include <cstdint>
#include <string>

#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

// The control's text as a number; throws InputError naming the control's
// caption and the text when it is not one.
long double ReadNumberControl(const View& view, Control control);
int32_t ReadIntegerControl(const View& view, Control control);

// Caption of a control, for messages.
std::string ControlCaption(Control control);

// Selects a cost method in "Cost method:"; CostMethodInd follows.
void SelectCostMethod(WorkingState& state, View& view, int index);

// Puts a settings record into the "DTW" controls: "Min Sed. Rate", "Max Sed.
// Rate ", "Window length:", "Allow Hiatuses", "Cost method:", "Elasticity".
void ShowSettingsRecord(WorkingState& state, View& view, const TMyParams& record);

// Sub-model counter, count label and the enabling of "<<Previous"/"Next>>".
void ShowSubModelDisplay(const WorkingState& state, View& view);

}  // namespace lumbo
