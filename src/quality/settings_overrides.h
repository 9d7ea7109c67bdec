#pragma once
// Settings a tool sets over every sub-model's stored settings: what a user
// gives the command line (--min-rate, --window, --rate-band ...), a sweep's
// grid point, or the "DTW" page for a check. Each field is optional; an
// unset one keeps the sub-model's stored record (after a time-model load:
// Min and Max Sed. Rate = the whole model's mean rate / 5 and x 10, window 1,
// Euclide, elasticity 100, no hiatuses) or the model's data resampling
// interval.
#include <cstdint>
#include <optional>
#include <string>

#include "align/run_settings.h"
#include "core/working_state.h"
#include "quality/rate_band.h"

namespace lumbo {

struct SettingsOverrides {
    std::optional<long double> interval;          // "Data resampling interval"
    std::optional<RateBand> band;                 // Min/Max Sed. Rate from the tie points' mean rates
    std::optional<long double> minRate, maxRate;  // "Min Sed. Rate", "Max Sed. Rate " (over a band)
    std::optional<int32_t> window;                // "Window length:"
    std::optional<int32_t> method;                // "Cost method:": kEuclide, kCorrelation
    std::optional<long double> elasticity;        // "Elasticity (dv/dt)"
    std::optional<bool> hiatuses;                 // "Allow Hiatuses"
    std::optional<MatrixMode> matrices;           // matrices whole, lean or as they fit

    // "band 0.5-2x own mean, window 5, Correlation, elasticity 5, hiatuses off",
    // naming only the fields that are set.
    std::string Describe() const;

    // Every field set from a run's settings.
    static SettingsOverrides AllOf(const RunSettings& settings);

    // The fields that are set, over `base`, for a run no window draws (the
    // command line, Python, check, sweep, the posterior's runs): its
    // matrices are not drawn, so Auto keeps them lean where that is smaller.
    RunSettings Over(RunSettings base) const;
    // The settings a run of a sub-model takes: its stored record and the
    // model's interval, with the fields that are set over them.
    RunSettings Over(const SubModelSettings& record, long double modelInterval) const;
};

// Before sub-models are run: the rate band (if any) into every sub-model's
// record. Throws LumboError as SetRateBand does.
void ApplyRateBand(WorkingState& state, const SettingsOverrides& overrides);

}  // namespace lumbo
