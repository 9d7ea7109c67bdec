#pragma once
// The leave-one-out check of the posterior: each interior tie point left out
// in turn, the interval around it sampled under the hyperparameters the
// whole model chooses, and the age at its depth compared with its own age:
// the posterior median's error beside linear's, and whether the 95 %
// interval held it. Each fold's interval is calibrated on the other folds
// only, so that a fold never judges the widening it helped to choose; the
// raw intervals are counted too.
#include <cstdint>
#include <string>
#include <vector>

#include "posterior/posterior_model.h"
#include "quality/model_snapshot.h"
#include "quality/settings_overrides.h"

namespace lumbo {

struct PosteriorFold {
    posterior::FoldOutcome fold;  // the tie point, its age, linear's, the raw posterior, why not sampled
    double factor = 1;            // the calibration learned from the other folds
    double weight = 1;            // ... and its share of the posterior median against linear ages
    posterior::FiveQuantiles age;  // the raw posterior calibrated by them
    bool inside = false;           // the tie point's age within age's 95 % interval
    bool insideRaw = false;        // ... within the raw 95 % interval
};

struct PosteriorCheck {
    posterior::PosteriorStatus status = posterior::PosteriorStatus::NothingSampled;
    std::string problem;
    posterior::Hyperparameters hyperparameters;
    bool hiatuses = false;
    std::vector<PosteriorFold> folds;
    int32_t usedFolds = 0;
    double medianRms = 0, linearRms = 0;  // over the sampled folds
    int32_t inside = 0, insideRaw = 0;
};

// Needs at least three tie points (LumboError otherwise).
PosteriorCheck RunPosteriorCheck(const ModelSnapshot& snapshot, const SettingsOverrides& overrides, int32_t paths,
                                 uint64_t seed, int32_t workers, const posterior::PosteriorProgress& progress = {});

// The table's columns and a fold's row under them.
inline constexpr const char* kPosteriorFoldColumns[10] = {
    "Tie", "Depth", "Age", "Median_Age", "Median_Error", "P2.5", "P97.5", "Inside_95", "Linear_Age", "Linear_Error"};
std::vector<std::string> PosteriorFoldRow(const PosteriorFold& fold);

// "Leave-one-out: posterior median RMS 9.1 kyr, linear RMS 19.95 kyr over 21 folds".
std::string PosteriorRmsLine(const PosteriorCheck& check, const std::string& unit);
// "95 % intervals held the left-out age in 19 of 21 folds (90 %; calibrated on the other folds); raw intervals
// in 9 of 21".
std::string PosteriorCoverageLine(const PosteriorCheck& check);

}  // namespace lumbo
