#pragma once
// The sampled paths read at the data samples: which samples a posterior
// covers, the quantiles of their ages and rates, the calibrated paths and
// the suggested tie point.
#include <cstdint>
#include <vector>

#include "core/working_state.h"
#include "posterior/posterior_model.h"

namespace lumbo::posterior {

// Fills model.samples (every data sample between the tie points of a
// sampled interval; one on a tie point shared by two goes with the upper
// interval) with the raw quantiles of its age and rate and the calibrated
// quantiles of its age (by model.calibration.factor), then meanWidth95 and
// the suggestion: the sample of the widest calibrated 95 % interval.
void ReadSamples(const WorkingState& state, PosteriorModel& model);

// Calibrated ages of the data samples of one interval on every path: the
// ages moved away from each sample's median by the calibration factor, kept
// within the interval's tie ages and never decreasing with depth.
// values[r * paths + m] for the r-th sample of the interval (in the order
// of PosteriorModel::samples).
struct IntervalAges {
    std::vector<int32_t> samples;  // indices into PosteriorModel::samples
    std::vector<double> values;
};
IntervalAges CalibratedAges(const PosteriorModel& model, int32_t interval, double factor);

// The calibrated ages of the first K paths at every sample (paths[k][s] for
// PosteriorModel::samples[s]), to draw over the band: the paths are drawn
// independently, so the first K are as fair a choice as any K.
std::vector<std::vector<double>> DrawnPaths(const PosteriorModel& model, int32_t K);


}  // namespace lumbo::posterior
