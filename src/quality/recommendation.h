#pragma once
// What a sweep recommends. A single setting picked by its leave-one-out
// RMS is a poor bet: among sensible settings the check barely ranks them,
// and the best by the check is often not the best in truth. The median age
// over the few unflagged settings with the lowest leave-one-out RMS is
// steadier. The check itself flatters the alignment against linear ages (it
// judges linear ages over intervals twice as long) and rests on few folds
// when there are few tie points, so the median ages are taken only when
// their own leave-one-out RMS beats linear's by a margin that widens as the
// folds get fewer; otherwise the tie points' linear ages are recommended.
#include <cstdint>
#include <string>
#include <vector>

#include "quality/sweep.h"

namespace lumbo {

struct RecommendationRules {
    int32_t members = 15;  // settings in the median: the unflagged ones with the lowest leave-one-out RMS
    // The median's leave-one-out RMS must stay below exp(-margin / sqrt(folds))
    // times linear's: 0.72 with 21 folds, 0.51 with 5, 0.35 with 2.
    double margin = 1.5;
};

struct Recommendation {
    bool linear = true;                // the tie points' linear ages are recommended
    std::vector<size_t> members;       // indices into SweepResult::settings, best first
    std::vector<double> ages;          // the recommended age of every data sample
    std::vector<double> medianAges;    // the members' median age (empty without members)
    int32_t folds = 0;                 // the folds the verdict rests on
    double medianRms = 0;              // leave-one-out RMS of the members' median age at the folds
    double linearRms = 0;              // linear's, on the same folds
    double requiredRatio = 0;          // medianRms / linearRms had to stay below this
    int32_t foldsWon = 0;              // folds where the median age was nearer than linear
    std::string explanation;           // plain words: what is recommended and why
};

Recommendation Recommend(const SweepResult& sweep, const RecommendationRules& rules = {});

// The median of the values (the mean of the two middle ones for an even count).
double Median(std::vector<double> values);

}  // namespace lumbo
