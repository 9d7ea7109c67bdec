#pragma once
// A loaded working state and its data resampling interval: what the quality
// tools start every run from. Each run works on its own copy, so runs can go
// on side by side on worker threads while the original stays untouched.
#include <cstdint>
#include <functional>

#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

struct ModelSnapshot {
    WorkingState state;
    long double dataInterval = 0.01L;  // the model's "Data resampling interval"
};

// A copy of the state with the interval its controls hold. Throws InputError
// when "Data resampling interval" is not a number.
ModelSnapshot TakeSnapshot(const WorkingState& state, const View& view);

// Progress of a long job: called on the calling thread with the parts done
// and the parts in all; returning false cancels the parts not yet started.
using Progress = std::function<bool(int32_t done, int32_t total)>;

}  // namespace lumbo
