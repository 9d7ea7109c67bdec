#pragma once
// What a posterior of a loaded model is asked for: each sub-model's settings
// as a run of it takes them (its stored record and the model's interval,
// with the settings given over them), and the interval around each interior
// tie point with the settings a leave-one-out fold of the check gives it,
// for the calibration.
#include <cstdint>
#include <optional>

#include "posterior/posterior_model.h"
#include "quality/model_snapshot.h"
#include "quality/settings_overrides.h"

namespace lumbo {

// subModel: the one sub-model to sample (from 1), or every one when empty.
// The folds are those of every interior tie point of the time model
// whichever sub-models are sampled, since they are what the calibration
// learns from. A rate band that cannot be set is the refusal of the
// intervals it concerns.
posterior::PosteriorRequest BuildPosteriorRequest(const ModelSnapshot& snapshot, const SettingsOverrides& overrides,
                                                  std::optional<int32_t> subModel);

}  // namespace lumbo
