/*
 * Lays optional settings over a sub-model's stored ones. Describe names the fields that are set,
 * and AllOf fills every field from a run's settings. Over copies each set field onto a base, and
 * ApplyRateBand writes a band into the records before any run.
 */
#include "quality/settings_overrides.h"

#include "core/numbers.h"

namespace lumbo {

std::string SettingsOverrides::Describe() const {
    std::string text;
    // Each part after the first is preceded by a comma and a blank, so a band and a window give
    // "band 0.5-2x own mean, window 5".
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (interval) add("interval " + FormatGeneral(*interval));
    if (band) {
        add("band " + FormatGeneral(band->lo) + "-" + FormatGeneral(band->hi) + "x " +
            (band->wholeModel ? "whole-model" : "own") + " mean");
    }
    if (minRate) add("min rate " + FormatGeneral(*minRate));
    if (maxRate) add("max rate " + FormatGeneral(*maxRate));
    if (window) add("window " + std::to_string(*window));
    if (method) add(*method == kCorrelation ? "Correlation" : "Euclide");
    if (elasticity) add("elasticity " + FormatGeneral(*elasticity));
    if (hiatuses) add(*hiatuses ? "hiatuses on" : "hiatuses off");
    return text.empty() ? "stored settings" : text;
}

SettingsOverrides SettingsOverrides::AllOf(const RunSettings& settings) {
    SettingsOverrides all;
    all.interval = settings.dataInterval;
    all.minRate = settings.minRate;
    all.maxRate = settings.maxRate;
    all.window = settings.windowLength;
    all.method = settings.costMethod;
    all.elasticity = settings.elasticity;
    all.hiatuses = settings.allowHiatuses;
    // The band stays unset; the rates it would produce are copied directly, so Over on the same
    // settings gives those rates back.
    all.matrices = settings.matrices;
    return all;
}

RunSettings SettingsOverrides::Over(const SubModelSettings& record, long double modelInterval) const {
    return Over(SettingsFromRecord(record, modelInterval));
}

RunSettings SettingsOverrides::Over(RunSettings settings) const {
    if (interval) settings.dataInterval = *interval;
    if (matrices) settings.matrices = *matrices;
    if (minRate) settings.minRate = *minRate;
    if (maxRate) settings.maxRate = *maxRate;
    if (window) settings.windowLength = *window;
    if (method) settings.costMethod = *method;
    if (elasticity) settings.elasticity = *elasticity;
    if (hiatuses) settings.allowHiatuses = *hiatuses;
    // Every overlaid run is marked as having undrawn matrices, whatever the base said, even when
    // no field is set.
    settings.matricesDrawn = false;
    return settings;
}

void ApplyRateBand(WorkingState& state, const SettingsOverrides& overrides) {
    if (overrides.band) SetRateBand(state, *overrides.band, 0);
}

}  // namespace lumbo
