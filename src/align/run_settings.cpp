#include "align/run_settings.h"

#include "core/controls.h"
#include "core/numbers.h"

namespace lumbo {

RunSettings DefaultRunSettings() { return RunSettings{}; }

long double AsShown(double value) {
    const auto read = ParseDecimal(FormatGeneral(value));
    return read ? *read : static_cast<long double>(value);
}

RunSettings SettingsFromRecord(const SubModelSettings& record, long double dataInterval, MatrixMode matrices) {
    RunSettings settings;
    settings.dataInterval = dataInterval;
    settings.minRate = AsShown(record.minRate);
    settings.maxRate = AsShown(record.maxRate);
    settings.windowLength = record.windowLength;
    settings.costMethod = record.costMethod;
    settings.elasticity = AsShown(record.elasticity);
    settings.allowHiatuses = record.allowHiatuses;
    settings.matrices = matrices;
    return settings;
}

SubModelSettings RecordOf(const RunSettings& settings) {
    SubModelSettings record;
    record.minRate = static_cast<double>(settings.minRate);
    record.maxRate = static_cast<double>(settings.maxRate);
    record.windowLength = settings.windowLength;
    record.allowHiatuses = settings.allowHiatuses;
    record.costMethod = settings.costMethod;
    record.elasticity = static_cast<double>(settings.elasticity);
    return record;
}

RunSettings ReadRunSettings(const WorkingState& state, const View& view) {
    RefuseOutOfRange(view, {Control::DataInterval, Control::MaxRate, Control::MinRate, Control::Elasticity},
                     {Control::WindowLength});
    RunSettings settings;
    settings.dataInterval = ReadNumberControl(view, Control::DataInterval);
    settings.maxRate = ReadNumberControl(view, Control::MaxRate);
    settings.minRate = ReadNumberControl(view, Control::MinRate);
    settings.windowLength = ReadIntegerControl(view, Control::WindowLength);
    settings.elasticity = ReadNumberControl(view, Control::Elasticity);
    settings.allowHiatuses = view.Checked(Control::AllowHiatuses);
    settings.costMethod = state.costMethod;
    settings.matrices = state.matrixMode;
    return settings;
}

void ShowRunSettings(WorkingState& state, View& view, const RunSettings& settings) {
    view.SetText(Control::DataInterval, FormatGeneral(settings.dataInterval));
    view.SetText(Control::MinRate, FormatGeneral(settings.minRate));
    view.SetText(Control::MaxRate, FormatGeneral(settings.maxRate));
    view.SetText(Control::WindowLength, std::to_string(settings.windowLength));
    view.SetChecked(Control::AllowHiatuses, settings.allowHiatuses);
    SelectCostMethod(state, view, settings.costMethod);
    view.SetText(Control::Elasticity, FormatGeneral(settings.elasticity));
}

}  // namespace lumbo
