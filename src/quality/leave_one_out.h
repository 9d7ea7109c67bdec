#pragma once
// The leave-one-out check: each interior tie point is dropped in turn, the
// merged interval around it is aligned with the settings, and the age given
// at the dropped tie point's depth is compared with its own age. Linear
// interpolation between the two neighbours is judged on the same folds, so
// the two errors can be set side by side. The merged intervals are twice as
// long as the model's own, which hurts linear ages more than aligned ones:
// the check flatters the alignment against linear ages.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "quality/model_snapshot.h"
#include "quality/parallel_jobs.h"
#include "quality/run_diagnostics.h"
#include "quality/settings_overrides.h"

namespace lumbo {

struct Fold {
    int32_t tiePoint = 0;  // index of the dropped tie point in the time model, from 0
    double depth = 0;      // its data-axis position
    double age = 0;        // its target-axis position
    double linearAge = 0;  // linear between its two neighbours
    bool aligned = false;  // the merged interval's run completed
    double alignedAge = std::numeric_limits<double>::quiet_NaN();
    std::string refusal;   // why the run did not complete
    RunDiagnostics diagnostics;  // of the merged interval's run

    double AlignedError() const { return alignedAge - age; }
    double LinearError() const { return linearAge - age; }
};

struct LeaveOneOut {
    std::vector<Fold> folds;  // one per interior tie point, in order
    int32_t usedFolds = 0;    // folds whose run completed: the two RMS are over these
    double alignedRms = std::numeric_limits<double>::quiet_NaN();
    double linearRms = std::numeric_limits<double>::quiet_NaN();
    bool cancelled = false;
    JobsReport jobs;  // how the folds ran
};

// The time model without tie point p (1 <= p <= tiePointCount - 2): the two
// sub-models around it become one, whose settings record is the first of
// the two; sub-model p is made current. Nothing is resampled or drawn.
void DropTiePoint(WorkingState& state, int32_t p);

// Fold p as it stands before its run: the tie point, its depth and age, and
// the linear age between its neighbours.
Fold FoldOf(const WorkingState& state, int32_t p);

// One fold on a copy of the snapshot: the rate band (if any) is taken from
// the merged interval's own tie points.
Fold RunFold(const ModelSnapshot& snapshot, const SettingsOverrides& overrides, int32_t p);

// Fills the two RMS and usedFolds from the folds.
void Summarise(LeaveOneOut& result);

// Every fold, on `workers` threads (0: every core); a fold that fails (out
// of memory) is refused with the reason and the others stand. Needs at
// least three tie points (LumboError otherwise).
LeaveOneOut RunLeaveOneOut(const ModelSnapshot& snapshot, const SettingsOverrides& overrides, int32_t workers = 0,
                           const Progress& progress = {});

}  // namespace lumbo
