#pragma once
// The age-depth model of the whole record, gathered from the result rows
// every aligned sub-model has left in the working state: the tie points, the
// aligned age of every sample, the sedimentation rate as steps against depth
// and against age, and how far each aligned age lies from the tie points'
// linear age at its depth. What the "Whole core" window draws.
//
// A run writes the aligned ages of its sub-model's samples into the result
// rows and leaves the other rows as they were; a time-model load or a
// tie-point edit fills them with the tie points' linear ages. A sub-model
// counts as aligned when one of the samples strictly inside it has an age
// other than its linear one; the others are left out of everything but the
// tie points.
#include <cstdint>
#include <vector>

#include "core/working_state.h"

namespace lumbo {

struct WholeCoreTiePoint {
    int32_t number = 0;  // 1 for the shallowest
    double depth = 0, age = 0;
};

struct WholeCoreSample {
    int32_t subModel = 0;  // the aligned sub-model it is drawn with
    double depth = 0;
    double age = 0;        // aligned
    double linearAge = 0;  // from the tie points at the same depth
    double Difference() const { return age - linearAge; }
};

// A constant rate between two consecutive samples: from x0 to x1 (depths, or
// ages) the rate is `rate`, in data-axis units per target-axis unit as the
// plots window's "Sedimentation Rate" chart has it. Two samples at the same
// age give an infinite (or not-a-number) rate: a hiatus.
struct RateStep {
    double x0 = 0, x1 = 0, rate = 0;
    bool joinsPrevious = false;  // starts at the sample where the step before it ends
};

struct WholeCoreModel {
    std::vector<WholeCoreTiePoint> tiePoints;
    std::vector<int32_t> alignedSubModels;  // ascending
    std::vector<WholeCoreSample> samples;   // in depth order, aligned sub-models only
    // One step per pair of consecutive samples that both lie in aligned
    // sub-models; a sub-model not aligned between two aligned ones breaks
    // the steps there.
    std::vector<RateStep> rateByDepth, rateByAge;

    bool Empty() const { return samples.empty(); }
};

// Needs the time model and one result row per data sample; otherwise only
// the tie points there are.
WholeCoreModel BuildWholeCoreModel(const WorkingState& state);

// Sub-models with an aligned age other than the linear one strictly inside
// their tie points (ascending).
std::vector<int32_t> AlignedSubModels(const WorkingState& state);

}  // namespace lumbo
