#pragma once
// The copy of the window's working state that a check or a sweep works on.
#include "core/view.h"
#include "core/working_state.h"
#include "quality/model_snapshot.h"

namespace lumbo {

// The working state and the settings controls as they stand, without the
// last run's matrices (each job fills its own; the window's may be
// gigabytes). The state is handed back as it was.
ModelSnapshot SnapshotForJob(WorkingState& state, const View& view);

// Every sub-model as the time model's load leaves it, whatever the user's
// runs did since: the default settings record (Min and Max Sed. Rate = the
// whole model's mean rate / 5 and x 10, rounded to four decimals; window 1,
// Euclide, elasticity 100, no hiatuses), which a sweep's "default" band
// stands for, and the tie points' linear ages in the result table (with
// the target's value at each), which a sweep recommends when no setting
// beats them.
void ResetToTimeModelLoad(WorkingState& state);

}  // namespace lumbo
