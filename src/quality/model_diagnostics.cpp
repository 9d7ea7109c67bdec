/*
 * Checks the whole model before any run. Each data value between the first and last tie point is
 * correlated with the target at that sample's linear age, and a clearly negative result becomes
 * inversion advice. Depths map to ages through the tie points, then ages to target values.
 */
#include "quality/model_diagnostics.h"

#include <cstdio>
#include <vector>

#include "core/linear_interpolant.h"
#include "quality/run_diagnostics.h"

namespace lumbo {

ModelDiagnostics DiagnoseModel(const WorkingState& state) {
    ModelDiagnostics d;
    // Without all three series or with fewer than two tie points, the defaults stand: zero
    // samples, NaN correlation, no advice.
    if (!state.AllLoaded() || state.tiePointCount < 2) return d;
    LinearInterpolant linear, target;
    linear.Build(state.tieDepths, state.tieTimes);
    target.Build(state.targetTimes, state.targetValues);
    const double first = state.tieDepths.front(), last = state.tieDepths.back();
    std::vector<double> data, atLinearAges;
    for (int32_t k = 0; k < state.dataCount; ++k) {
        const double depth = state.dataDepths[k];
        // The negated range test also skips a NaN depth.
        if (!(first <= depth && depth <= last)) continue;
        data.push_back(state.dataValues[k]);
        atLinearAges.push_back(target.Calc(linear.Calc(depth)));
    }
    d.samples = static_cast<int32_t>(data.size());
    d.linearCorrelation = Correlation(data, atLinearAges);
    // Both limits must hold: r = -0.4 over 80 samples gives no advice.
    d.adviseInversion = d.samples >= kInversionSamples && d.linearCorrelation < kInversionCorrelation;
    return d;
}

std::string FormatModelWarning(const ModelDiagnostics& d) {
    // An empty string means there is no warning.
    if (!d.adviseInversion) return {};
    char r[32];
    std::snprintf(r, sizeof r, "%.2f", d.linearCorrelation);
    return "data and target run opposite over the whole model at the tie points' linear ages (r = " + std::string(r) +
           " over " + std::to_string(d.samples) +
           " samples): if the proxy falls when the target rises, invert the data";
}

}  // namespace lumbo
