/*
 * Converts a run's settings between their sources and RunSettings. ReadRunSettings takes them from
 * the controls, SettingsFromRecord from a sub-model's stored record, and RecordOf gives back the
 * record a completed run stores. ShowRunSettings writes them into the controls. Validate makes a
 * run's checks in order against the grids, two of whose lengths MaxRunLengthOf and
 * TargetGridLength derive.
 */
#include "align/run_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/controls.h"
#include "core/numbers.h"

namespace lumbo {

RunSettings DefaultRunSettings() { return RunSettings{}; }

// Only the first failing check is returned; the later ones are not made.
SettingsRefusal RunSettings::Validate(const RunGrids& grids) const {
    const int32_t nT = grids.targetGridCount, nD = grids.gridCount, nL = grids.maxRunLength;
    // The negated form refuses equality too: nT = nD = 500 fails here.
    if (!(nT > nD)) {
        return {RunCheck::TargetGrid,
                "N_Target:" + std::to_string(nT) + "<=" + "N_Data:" + std::to_string(nD) + " Increase MaxV!"};
    }
    if (nL == 0) {
        return {RunCheck::NoLocalSteps, "N_Local:" + std::to_string(nL) + "=" + "0: Increase MaxV or decrease MinV!"};
    }
    // Example: nT 2000 and nD 100 give a ratio of 20, so nL must exceed 22, and nL 20 is refused.
    // With nD 0 the ratio is infinite and this check refuses whatever nL is.
    const double ratio = static_cast<double>(nT) / static_cast<double>(nD);
    if (!(static_cast<long double>(nL) > 1.1L * static_cast<long double>(ratio))) {
        return {RunCheck::MinRateTooHigh, "N_Local<=N_Target1/N_Data1: Decrease MinV!"};
    }
    // nL must stay at least two below nT: with nT 2000, nL may be at most 1998.
    if (!(nT - 1 > nL)) return {RunCheck::MinRateTooLow, "N_Local>=N_Target1-1: Increase MinV or decrease MaxV!"};
    // The window checks come after all grid checks. Window length 1 is refused only for
    // correlation; a negative length is refused for any method.
    if (costMethod == kCorrelation && windowLength == 1) {
        return {RunCheck::CorrelationWindow, "For correlation, Window length must be > 1"};
    }
    if (windowLength < 0) {
        return {RunCheck::NegativeWindow, "Window length: " + std::to_string(windowLength) + " must not be negative"};
    }
    return {};
}

// This only raises counts below INT32_MIN; counts above INT32_MAX must be refused before this
// cast.
int32_t TargetGridLength(int64_t count) { return static_cast<int32_t>(std::max<int64_t>(count, INT32_MIN)); }

int32_t MaxRunLengthOf(const RunSettings& settings) {
    // The quotient is tested before truncation: minRate 0 gives an infinite quotient (NaN when
    // maxRate is 0 too), and the 0 returned then fails NoLocalSteps. Rates 1 and 20 give 20.
    if (!std::isfinite(settings.maxRate / settings.minRate)) return 0;
    return TruncToInt32(settings.maxRate / settings.minRate);
}

// The value goes through the same text a control would show, so a run from a record uses the
// number a run reading that control would. If the text fails to parse, the double is widened as it
// is.
long double AsShown(double value) {
    const auto read = ParseDecimal(FormatGeneral(value));
    return read ? *read : static_cast<long double>(value);
}

// Only the three real numbers pass through AsShown; the window length, cost method and hiatus flag
// are copied as stored, and matricesDrawn keeps its default.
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

// Extended-precision values are narrowed to double; the data interval and matrix mode are not part
// of the record.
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
    // The numbers are read in this order, so a text that is not a number is reported at the first
    // such field in it.
    settings.dataInterval = ReadNumberControl(view, Control::DataInterval);
    settings.maxRate = ReadNumberControl(view, Control::MaxRate);
    settings.minRate = ReadNumberControl(view, Control::MinRate);
    settings.windowLength = ReadIntegerControl(view, Control::WindowLength);
    settings.elasticity = ReadNumberControl(view, Control::Elasticity);
    settings.allowHiatuses = view.Checked(Control::AllowHiatuses);
    // The cost method and matrix mode come from the state, not from a control on this page.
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
    // The cost method is selected through the state as well as the view, the place ReadRunSettings
    // later reads it from.
    SelectCostMethod(state, view, settings.costMethod);
    view.SetText(Control::Elasticity, FormatGeneral(settings.elasticity));
}

}  // namespace lumbo
