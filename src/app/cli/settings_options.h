#pragma once
// The settings options of every command that aligns (align, check, sweep,
// posterior), parsed once into typed settings:
//   --interval X               "Data resampling interval"
//   --min-rate X, --max-rate X "Min Sed. Rate", "Max Sed. Rate "
//   --rate-band LO HI          each sub-model's rates from its own mean rate
//   --window N                 "Window length:"
//   --method euclide|correlation
//   --elasticity X             "Elasticity (dv/dt)"
//   --hiatuses, --no-hiatuses  "Allow Hiatuses"
//   --matrices full|lean|auto  how a run keeps its cost matrices
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "quality/rate_band.h"
#include "quality/settings_overrides.h"

namespace lumbo::cli {

struct SettingsOptions {
    SettingsOverrides overrides;
    // The interval as typed: the loaders resample the first sub-model with
    // it, as the "Data resampling interval" field would hold it.
    std::optional<std::string> intervalText;
};

// Takes args[i] (and its values) when it is one of the settings options and
// returns true; false, with i unchanged, for any other word. A value that is
// missing or looks like an option is a UsageError; a number that is not one,
// or that its field cannot hold, an InputError naming the field.
bool TakeSettingsOption(const std::vector<std::string>& args, size_t& i, SettingsOptions& options);

// Refuses combinations that contradict each other (UsageError).
void CheckSettingsOptions(const SettingsOptions& options);

// "--rate-band LO HI" at args[i]: two numbers with 0 < LO < HI; UsageError
// otherwise.
RateBand TakeRateBand(const std::vector<std::string>& args, size_t& i);

}  // namespace lumbo::cli
