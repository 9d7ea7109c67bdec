#pragma once
// What a posterior writes: the intervals table, the ensemble table and the
// result table with the median ages. The tables are comma-separated, one row
// per data sample inside the sampled intervals, numbers in the shortest form
// that reads back as the same double, LF line ends.
#include <cstdint>
#include <string>

#include "core/working_state.h"
#include "posterior/posterior_model.h"
#include "posterior/posterior_samples.h"

namespace lumbo::posterior {

// The header line of the intervals table, without its line feed.
inline constexpr const char* kIntervalsHeader =
    "depth,age_median,age_p2.5,age_p16,age_p84,age_p97.5,rate_median,rate_p2.5,rate_p97.5";

// Per data sample: its depth, the calibrated median and 2.5, 16, 84, 97.5 %
// quantiles of its age (target axis), and the median, 2.5 and 97.5 %
// quantiles of the sedimentation rate there (data-axis units per target-axis
// unit, as sampled).
std::string IntervalsTable(const PosteriorModel& model);

// Per data sample: its depth and its calibrated age on each of the first
// `members` paths (all when members <= 0 or more than there are), under the
// header "depth,age_1,age_2,...".
std::string EnsembleTable(const PosteriorModel& model, int32_t members);

// The result table's time column set to the median ages of the sampled data
// samples and the target column to the target interpolated linearly at them
// in the whole target series; the other rows stay as they are.
void PutMedianAges(WorkingState& state, const PosteriorModel& model);

// The shortest decimal text that reads back as the same double.
std::string ShortestText(double value);

}  // namespace lumbo::posterior
