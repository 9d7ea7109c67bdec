#pragma once
// Aligning every sub-model of a time model in turn with one set of settings,
// as "lumbo-cli align --all" does, keeping the diagnostics of every run and
// the refusals.
#include <cstdint>
#include <string>
#include <vector>

#include "quality/model_snapshot.h"
#include "quality/run_diagnostics.h"
#include "quality/settings_overrides.h"

namespace lumbo {

struct SubModelRefusal {
    int32_t subModel = 0;
    std::string message;  // the run's message, or the error that ended it
    std::string advice;
};

struct ModelRun {
    std::vector<double> ages;                 // the result table's time of every data sample
    std::vector<RunDiagnostics> diagnostics;  // one per aligned sub-model
    std::vector<SubModelRefusal> refusals;    // these keep the tie points' linear ages

    int32_t WarningCount() const;
};

// Makes sub-model k current and runs it with the overrides over its stored
// record, drawing nothing; a completed run adds its diagnostics, a refused
// one (or one ended by an error, out of memory included) its refusal. True
// when the run completed. The run's matrices are let go as it ends: the
// tools read its grids and result rows.
bool AlignSubModel(WorkingState& state, const SettingsOverrides& overrides, long double modelInterval, int32_t k,
                   ModelRun& run);

// Every sub-model refused for one reason (a job that could not run), their
// ages left linear.
void RefuseEverySubModel(const WorkingState& state, const std::string& reason, ModelRun& run);

// Every sub-model, 1 to the last, on a copy of the snapshot. A rate band
// that cannot be set refuses every sub-model with its message.
ModelRun AlignWholeModel(const ModelSnapshot& snapshot, const SettingsOverrides& overrides);

}  // namespace lumbo
