#pragma once
// Settings read from and written to the main window's controls, and the
// sub-model display that every change of the current sub-model keeps.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

// The control's text as a number; throws InputError naming the control's
// caption and the text when it is not one, or when it names a number that a
// double cannot hold (beyond 1.8E308 in magnitude, or so small that it would
// become 0): every setting ends up stored as a double.
long double ReadNumberControl(const View& view, Control control);
// The same for a text that no control holds, named by `caption`.
long double ReadNumberText(const std::string& caption, const std::string& text);
// The same for a whole number; one beyond the 32-bit range is refused as too
// large (or too small), with the limit.
int32_t ReadIntegerControl(const View& view, Control control);
// The same for a text that no control holds, named as `control` is.
int32_t ReadIntegerText(Control control, const std::string& text);

// Refuses, with the error the two readers above give, a number beyond the
// range of its control in any of the controls named. Other texts pass: a
// text that is no number at all is reported where a command converts it.
// Lets a command refuse such a number before it stores anything.
void RefuseOutOfRange(const View& view, std::initializer_list<Control> numbers,
                      std::initializer_list<Control> wholeNumbers = {});

// Caption of a control, for messages.
std::string ControlCaption(Control control);

// Selects a cost method in "Cost method:"; costMethod follows.
void SelectCostMethod(WorkingState& state, View& view, int index);

// Puts a settings record into the "DTW" controls: "Min Sed. Rate", "Max Sed.
// Rate ", "Window length:", "Allow Hiatuses", "Cost method:", "Elasticity".
void ShowSettingsRecord(WorkingState& state, View& view, const SubModelSettings& record);

// Sub-model counter, count label and the enabling of "<<Previous"/"Next>>".
void ShowSubModelDisplay(const WorkingState& state, View& view);

}  // namespace lumbo
