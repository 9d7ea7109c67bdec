#pragma once
// What the whole time model says before any run: how well the data follow
// the target at the tie points' linear ages, over every sub-model at once.
// A proxy that runs opposite to its target (ODP 926 grey scale against the
// precession index) shows as a clearly negative correlation there; one
// sub-model's correlation is too weak a sign either way: DSDP 607 d18O, which
// needs no inversion against the LR04 stack, gives r = -0.21 over one
// 755-kyr sub-model. Advice to invert the data rests on the whole model.
#include <cstdint>
#include <limits>
#include <string>

#include "core/working_state.h"

namespace lumbo {

struct ModelDiagnostics {
    // Data samples between the first and the last tie point, and their
    // correlation with the target at the tie points' linear ages.
    int32_t samples = 0;
    double linearCorrelation = std::numeric_limits<double>::quiet_NaN();
    bool adviseInversion = false;
};

// Inversion is advised when the whole model's correlation at linear ages is
// below this, over at least kInversionSamples samples (see the guide's
// "Judging the ages" for the records these were chosen on).
inline constexpr double kInversionCorrelation = -0.25;
inline constexpr int32_t kInversionSamples = 100;

// From the loaded data, target and tie points (needs all three).
ModelDiagnostics DiagnoseModel(const WorkingState& state);

// The advice, when there is any: "Warning: ..." text without the prefix.
std::string FormatModelWarning(const ModelDiagnostics& diagnostics);

}  // namespace lumbo
