#pragma once
// Moving between sub-models: "<<Previous", "Next>>", and going straight to a
// given sub-model (the command line's --submodel and --all).
#include <cstdint>

#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

// Makes sub-model k current: display, plot ranges, tie points, an emptied
// sedimentation-rate plot, the sub-model's resampled data and its stored
// settings in the "DTW" controls. Shows "Import Data, Target and Time Model
// first!" and returns false when something is not loaded; throws
// LumboError when k is not a sub-model of the loaded time model. A "Data
// resampling interval" that gives sub-model k no grid (not a number, not
// above 0, too small) refuses the move with InputError before anything
// changes: the current sub-model, its display, charts, grid and the "DTW"
// controls stay as they were, so no sub-model's settings can later be stored
// into another's record.
bool SelectSubModel(WorkingState& state, View& view, int32_t k);

bool PreviousSubModel(WorkingState& state, View& view);
bool NextSubModel(WorkingState& state, View& view);

}  // namespace lumbo
