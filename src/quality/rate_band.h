#pragma once
// Sedimentation-rate limits taken from the tie points: each sub-model's "Min
// Sed. Rate" and "Max Sed. Rate" set to fixed multiples of its own mean rate
// (or of the whole model's), rounded to four decimals as the defaults are.
#include <cstdint>

#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

struct RateBand {
    double lo = 0.5;          // Min Sed. Rate = lo x the mean rate
    double hi = 2;            // Max Sed. Rate = hi x the mean rate
    bool wholeModel = false;  // the whole model's mean rate instead of each sub-model's own
};

// Thickness over duration of sub-model k (from its two tie points), and of
// the whole model (first to last tie point), in double precision.
double SubModelMeanRate(const WorkingState& state, int32_t k);
double WholeModelMeanRate(const WorkingState& state);

// Sets the settings records of every sub-model (subModel 0) or of one: Min
// Sed. Rate = lo x mean and Max Sed. Rate = hi x mean, each rounded to four
// decimals. When the current sub-model is among them its new rates are
// shown in "Min Sed. Rate" and "Max Sed. Rate ", so the next run uses them.
// Throws LumboError, changing nothing, when the time model is not loaded,
// the sub-model does not exist, or not 0 < lo < hi.
void SetRateBand(WorkingState& state, View& view, const RateBand& band, int32_t subModel = 0);
// The same for the records alone, for a tool that shows no controls.
void SetRateBand(WorkingState& state, const RateBand& band, int32_t subModel = 0);

}  // namespace lumbo
