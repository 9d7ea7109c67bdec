#pragma once
// The stored settings records a sweep's setting stands for: what each
// sub-model's whole-model run of that setting took (the sweep's model's own
// records with the setting's rate band and fields over them), as records the
// "DTW" page shows and a run of the sub-model takes again.
#include <vector>

#include "core/working_state.h"
#include "quality/model_snapshot.h"
#include "quality/settings_overrides.h"

namespace lumbo {

// One record for every sub-model of the snapshot's model. Throws LumboError
// when the setting's rate band cannot be set on the model.
std::vector<SubModelSettings> SweepSettingRecords(const ModelSnapshot& snapshot, const SettingsOverrides& setting);

}  // namespace lumbo
