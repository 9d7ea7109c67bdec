#pragma once
// Calibrating the intervals on the tie points. Residuals of real records are
// correlated from sample to sample and the model takes them as independent,
// so its raw intervals are too narrow (they held the truth at 35 to 60 % of
// the samples of real records where they claim 95 %). Each interior tie
// point is left out in turn, the interval around it is sampled under the
// model's hyperparameters, and its own age is scored against the posterior
// of the age at its depth:
//   z = (age - median) / (the distance from the median to the 16 % or 84 %
//       quantile on the age's side).
// The intervals are then widened around their medians by
//   factor = median |z| / 0.6745,
// the scale that makes the middle half of the z-scores those of a standard
// normal. The median, not the root mean square: a few folds slip a whole
// cycle (z of 10 to 20) and would decide a mean alone. The factor is never
// below 1; with no interior tie point there is nothing to learn from and the
// intervals stay raw.
#include <cstdint>
#include <string>
#include <vector>

#include "posterior/quantiles.h"

namespace lumbo::posterior {

struct FoldOutcome {
    int32_t tiePoint = 0;  // the tie point left out, from 0
    double depth = 0, age = 0;
    double linearAge = 0;  // between its two neighbours
    bool sampled = false;
    std::string refusal;   // why the merged interval was not sampled
    FiveQuantiles rawAge;  // posterior of the age at its depth, uncalibrated
    double z = 0;
};

// The z-score of a true age under the quantiles; the distance to the 16 or
// 84 % quantile is taken as at least `resolution` (a target sample's step).
double FoldZ(const FiveQuantiles& q, double age, double resolution);

// median |z| of the scores.
double MedianAbsolute(const std::vector<double>& z);

// The widening factor from the scores: median |z| / 0.6745, at least 1; 1
// for no scores.
double CalibrationFactor(const std::vector<double>& z);

struct Calibration {
    std::vector<FoldOutcome> folds;
    int32_t usedFolds = 0;
    double medianAbsZ = 0;
    double factor = 1;
};

// Fills usedFolds, medianAbsZ and factor from the sampled folds.
void Calibrate(Calibration& c);

}  // namespace lumbo::posterior
