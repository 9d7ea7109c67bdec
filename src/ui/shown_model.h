#pragma once
// What the charts show of the loaded model where a load or a move to another
// sub-model would otherwise leave them empty or showing a model that is no
// longer loaded.
#include "core/working_state.h"

namespace lumbo {

class View;

// After data or a target is loaded over a time model: the time-model chart
// shows the tie points (the linear ages the result table holds again) and
// the "Sedimentation Rate" chart the tie points' rates over the whole model,
// its range released.
void ShowTiePointModel(const WorkingState& state, View& view);

// The current sub-model's sedimentation rate from the ages the result table
// holds for it (aligned, or the tie points' linear ones): between every two
// neighbouring samples inside it, the tie points at its ends included, the
// depth advanced per unit of time, drawn as a run draws its rate. Nothing
// when the result table does not hold one row per data sample.
void ShowSubModelRate(const WorkingState& state, View& view);

}  // namespace lumbo
