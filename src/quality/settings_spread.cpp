/*
 * Summarises a sweep per data sample. ComputeSpread keeps the unflagged settings and, for each
 * depth, takes the minimum, median and maximum of their ages. FormatSpread prints those columns as
 * text.
 */
#include "quality/settings_spread.h"

#include <algorithm>
#include <cstdio>

#include "quality/recommendation.h"

namespace lumbo {

SettingsSpread ComputeSpread(const SweepResult& sweep) {
    SettingsSpread spread;
    std::vector<const SettingResult*> unflagged;
    for (const SettingResult& r : sweep.settings) {
        if (!r.flagged) unflagged.push_back(&r);
    }
    spread.settings = static_cast<int32_t>(unflagged.size());
    if (unflagged.empty()) return spread;
    std::vector<double> ages;
    for (size_t k = 0; k < sweep.depths.size(); ++k) {
        ages.clear();
        // Each run's ages are indexed by the sweep's depth index, so every unflagged run must hold
        // at least as many ages as there are depths.
        for (const SettingResult* r : unflagged) ages.push_back(r->run.ages[k]);
        spread.depths.push_back(sweep.depths[k]);
        spread.minAges.push_back(*std::min_element(ages.begin(), ages.end()));
        spread.maxAges.push_back(*std::max_element(ages.begin(), ages.end()));
        spread.medianAges.push_back(Median(ages));
    }
    return spread;
}

std::string FormatSpread(const SettingsSpread& spread) {
    std::string text = "Depth Min_Time Median_Time Max_Time\n";
    char line[128];
    for (size_t k = 0; k < spread.depths.size(); ++k) {
        // With 17 significant digits, every double is printed precisely enough to read back
        // unchanged.
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g\n", spread.depths[k], spread.minAges[k],
                      spread.medianAges[k], spread.maxAges[k]);
        text += line;
    }
    return text;
}

}  // namespace lumbo
