#pragma once
// How much the ages move when the settings change: for every data sample,
// the smallest, median and largest age over the unflagged settings of a
// sweep. It is a sensitivity to settings, not a confidence interval: it
// covers the true age only by being wide when the settings disagree, and
// misses it when they agree on a wrong age.
#include <cstdint>
#include <string>
#include <vector>

#include "quality/sweep.h"

namespace lumbo {

struct SettingsSpread {
    int32_t settings = 0;  // unflagged settings it is taken over
    std::vector<double> depths, minAges, medianAges, maxAges;
};

// Empty (settings 0) when every setting was flagged.
SettingsSpread ComputeSpread(const SweepResult& sweep);

// Text: a header line, then depth, min, median and max age per sample,
// 17 significant digits, separated by single blanks.
std::string FormatSpread(const SettingsSpread& spread);

}  // namespace lumbo
