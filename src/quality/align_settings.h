#pragma once
// The alignment settings the quality tools pass around: what a user would
// put into the "DTW" page (and the data resampling interval) for every
// sub-model. Each field is optional; an unset one keeps what the working
// state holds: the sub-model's stored record (after a time-model load: Min
// and Max Sed. Rate = mean rate / 5 and x 10, window 1, Euclide, elasticity
// 100, no hiatuses) or the control as loaded (the interval: the data's mean
// step rounded to four decimals).
#include <cstdint>
#include <optional>
#include <string>

#include "core/view.h"
#include "core/working_state.h"
#include "quality/rate_band.h"

namespace lumbo {

struct AlignSettings {
    std::optional<std::string> interval;          // "Data resampling interval", as typed
    std::optional<RateBand> band;                 // Min/Max Sed. Rate from each sub-model's tie points
    std::optional<std::string> minRate, maxRate;  // "Min Sed. Rate", "Max Sed. Rate " as typed (after a band)
    std::optional<std::string> window;            // "Window length:"
    std::optional<int32_t> method;                // "Cost method:": 0 Euclide, 1 Correlation
    std::optional<std::string> elasticity;        // "Elasticity (dv/dt)"
    std::optional<bool> hiatuses;                 // "Allow Hiatuses"

    // "band 0.5-2x own mean, window 5, Correlation, elasticity 5, hiatuses off",
    // naming only the fields that are set.
    std::string Describe() const;
};

// Before sub-models are run: the rate band into every sub-model's record and
// the interval into its control.
void PrepareSettings(WorkingState& state, View& view, const AlignSettings& settings);

// After a sub-model has been selected (its record shown in the controls):
// the typed settings over the controls, as "lumbo-cli align" does.
void ShowTypedSettings(WorkingState& state, View& view, const AlignSettings& settings);

}  // namespace lumbo
