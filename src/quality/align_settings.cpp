/*
 * Builds a one-line description of an AlignSettings and writes its set fields into the view in two
 * stages. PrepareSettings runs before sub-models (interval and rate band), and ShowTypedSettings
 * runs after a sub-model's record is shown, so the typed values land over it. Unset fields are
 * skipped throughout.
 */
#include "quality/align_settings.h"

#include "core/controls.h"
#include "core/numbers.h"

namespace lumbo {

std::string AlignSettings::Describe() const {
    std::string text;
    // Only parts after the first get the ", " separator, because text is empty until the first
    // add; interval "0.1" then window "5" gives "interval 0.1, window 5".
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (interval) add("interval " + *interval);
    if (band) {
        add("band " + FormatGeneral(band->lo) + "-" + FormatGeneral(band->hi) + "x " +
            (band->wholeModel ? "whole-model" : "own") + " mean");
    }
    if (minRate) add("min rate " + *minRate);
    if (maxRate) add("max rate " + *maxRate);
    if (window) add("window " + *window);
    // Any method value other than 1 is described as Euclide.
    if (method) add(*method == 1 ? "Correlation" : "Euclide");
    if (elasticity) add("elasticity " + *elasticity);
    if (hiatuses) add(*hiatuses ? "hiatuses on" : "hiatuses off");
    // With no field set, every sub-model keeps its own record, hence "stored settings".
    return text.empty() ? "stored settings" : text;
}

void PrepareSettings(WorkingState& state, View& view, const AlignSettings& settings) {
    if (settings.interval) view.SetText(Control::DataInterval, *settings.interval);
    if (settings.band) SetRateBand(state, view, *settings.band, 0);
}

void ShowTypedSettings(WorkingState& state, View& view, const AlignSettings& settings) {
    if (settings.interval) view.SetText(Control::DataInterval, *settings.interval);
    if (settings.minRate) view.SetText(Control::MinRate, *settings.minRate);
    if (settings.maxRate) view.SetText(Control::MaxRate, *settings.maxRate);
    if (settings.window) view.SetText(Control::WindowLength, *settings.window);
    if (settings.elasticity) view.SetText(Control::Elasticity, *settings.elasticity);
    // The cost method goes through SelectCostMethod with the working state rather than a plain
    // control write.
    if (settings.method) SelectCostMethod(state, view, *settings.method);
    if (settings.hiatuses) view.SetChecked(Control::AllowHiatuses, *settings.hiatuses);
}

}  // namespace lumbo
