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
    double z = 0;          // FoldZ of the age under rawAge
    // Where the tie point sits in the merged interval: sqrt(d1 d2 / (d1 + d2))
    // of its linear age's distances d1, d2 to the two ages around it (target
    // units); linear ages' error there grows like it.
    double bridge = 0;
    double resolution = 0;  // a target sample's step in the merged interval
};

// The z-score of a true age under the quantiles; the distance to the 16 or
// 84 % quantile is taken as at least `resolution` (a target sample's step).
double FoldZ(const FiveQuantiles& q, double age, double resolution);

// median |z| of the scores.
double MedianAbsolute(const std::vector<double>& z);

// The widening factor from the scores: median |z| / 0.6745, at least 1; 1
// for no scores.
double CalibrationFactor(const std::vector<double>& z);

// The leave-one-out against linear ages: the posterior median and linear
// ages both judged at the left-out tie points. A fold judges linear ages on
// an interval twice as long as the model's, and their error grows like the
// square root of the interval's length, so on the model's own intervals
// linear ages are expected to do 1 / sqrt(2) as badly as on the folds. The
// model's ages are
//   age = linear + weight (median - linear),
// the weight from 0 to 1 (in steps of 0.05) that gives the smallest squared
// error over the folds with linear's errors so scaled: 1 where the median
// clearly beats linear, 0 where it does no better. A model drawn toward
// linear takes linear's uncertainty in the same proportion: its spread at a
// sample is
//   sqrt(side^2 + (bridgeScale bridge)^2),  bridgeScale = (1 - weight) linearScale,
// side the posterior's own (16 to 84 % half-width), bridge as in FoldOutcome
// at the sample within its sub-model and linearScale the robust scale of
// linear's fold errors per unit of bridge (median / 0.6745). With weight 1
// this is the posterior alone.
struct Calibration {
    std::vector<FoldOutcome> folds;
    int32_t usedFolds = 0;
    double medianAbsZ = 0;  // of the folds' scores under the blended model
    double factor = 1;
    double posteriorRms = 0, linearRms = 0, blendedRms = 0;  // at the left-out tie points
    double linearExpected = 0;  // linearRms / sqrt(2): linear's expected RMS on the model's intervals
    double weight = 1;
    double linearScale = 0, bridgeScale = 0;
    // Each fold's calibrated 95 % interval learned on the other folds only
    // (HeldOutScores): how many held the left-out age, and their mean
    // interval score (width plus 40 times the distance by which the age
    // falls outside, in target units).
    int32_t heldOutInside = 0;
    double heldOutScore = 0;
    // The median did worse at the left-out tie points than linear ages are
    // expected to do on the model's intervals.
    bool WorseThanLinear() const { return usedFolds > 0 && posteriorRms > linearExpected; }
};

// sqrt(d1 d2 / (d1 + d2)) of an age between t0 and t1 (0 outside or on them).
double BridgeSpread(double t0, double t1, double age);

// A fold's score under the blended model (centre drawn toward linear by the
// weight, spread widened by the bridge term).
double BlendedZ(const FoldOutcome& f, double weight, double bridgeScale);

// A fold's calibrated quantiles under a calibration (learned on other folds).
FiveQuantiles BlendedFoldAges(const FoldOutcome& f, const Calibration& c);

// Fills every figure of c from its sampled folds, but the held-out ones.
void Calibrate(Calibration& c);

// The 95 % interval score of an interval [lo, hi] for a true value.
double IntervalScore95(double lo, double hi, double truth);

// Fills heldOutInside and heldOutScore: each sampled fold calibrated on the
// others (with nothing to learn from, it stays raw).
void HeldOutScores(Calibration& c);

}  // namespace lumbo::posterior
