#include "core/controls.h"

#include "core/errors.h"
#include "core/numbers.h"

namespace lumbo {

std::string ControlCaption(Control control) {
    switch (control) {
        case Control::Edit1: return "Min Sed. Rate";
        case Control::Edit2: return "Max Sed. Rate";
        case Control::Edit3: return "Data resampling interval";
        case Control::Edit4: return "Window length";
        case Control::Edit5: return "Elasticity (dv/dt)";
        case Control::LabeledEdit1: return "LF";
        case Control::LabeledEdit2: return "HF";
        case Control::LabeledEdit3: return "Roll";
        default: return "Setting";
    }
}

long double ReadNumberControl(const View& view, Control control) {
    const std::string text = view.Text(control);
    const auto value = ParseDecimal(text);
    if (!value) throw InputError(ControlCaption(control) + ": \"" + text + "\" is not a number");
    return *value;
}

int32_t ReadIntegerControl(const View& view, Control control) {
    const std::string text = view.Text(control);
    const auto value = ParseInt32(text);
    if (!value) throw InputError(ControlCaption(control) + ": \"" + text + "\" is not a whole number");
    return *value;
}

void SelectCostMethod(WorkingState& state, View& view, int index) {
    view.SetSelectedIndex(Control::ComboBox3, index);
    state.CostMethodInd = index;
}

void ShowSettingsRecord(WorkingState& state, View& view, const TMyParams& record) {
    view.SetText(Control::Edit1, FormatGeneral(record.MinRate));
    view.SetText(Control::Edit2, FormatGeneral(record.MaxRate));
    view.SetText(Control::Edit4, std::to_string(record.WindowLength));
    view.SetChecked(Control::CheckBox1, record.AllowHiatuses);
    SelectCostMethod(state, view, record.CostMethod);
    view.SetText(Control::Edit5, FormatGeneral(record.Elasticity));
}

void ShowSubModelDisplay(const WorkingState& state, View& view) {
    const int32_t subModels = state.N_TModel >= 2 ? state.N_TModel - 1 : 1;
    view.SetText(Control::Label10, std::to_string(state.TModel_I));
    view.SetText(Control::Label12, std::to_string(subModels));
    view.SetEnabled(Control::Button5, state.TModel_I > 1);
    view.SetEnabled(Control::Button6, state.TModel_I < state.N_TModel - 1);
}

}  // namespace lumbo
