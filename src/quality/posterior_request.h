#pragma once
// What a posterior of a loaded model is asked for: each sub-model's settings
// read as a run reads them once navigation has shown its stored record and
// the typed settings are put over it (as "lumbo-cli align" runs it), and the
// interval around each interior tie point, with the settings a leave-one-out
// fold of the check gives it, for the calibration.
#include <cstdint>
#include <optional>

#include "posterior/posterior_model.h"
#include "quality/align_settings.h"
#include "quality/model_snapshot.h"

namespace lumbo {

// subModel: the one sub-model to sample (from 1), or every one when empty.
// The folds are those of every interior tie point of the time model
// whichever sub-models are sampled, since they are what the calibration
// learns from. A setting that cannot be read (a text that is no number) is
// the refusal of its interval.
posterior::PosteriorRequest BuildPosteriorRequest(const ModelSnapshot& snapshot, const AlignSettings& settings,
                                                  std::optional<int32_t> subModel);

// The settings of the current sub-model as a run reads them from the controls.
posterior::LatticeSettings ReadLatticeSettings(const WorkingState& state, const View& view);

}  // namespace lumbo
