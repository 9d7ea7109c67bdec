/*
 * Derives sedimentation-rate limits from the tie points. Sub-model k spans tie points k-1 and k,
 * and its record is at index k-1. The records-only SetRateBand checks its input and writes minRate
 * and maxRate as multiples of a mean rate. The View overload calls it first, then copies the
 * current sub-model's new rates into the controls.
 */
#include "quality/rate_band.h"

#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/numbers.h"

namespace lumbo {

double SubModelMeanRate(const WorkingState& state, int32_t k) {
    // Depth over time: depths 10 and 30 at times 0 and 40 give a rate of 0.5.
    return (state.tieDepths[k] - state.tieDepths[k - 1]) / (state.tieTimes[k] - state.tieTimes[k - 1]);
}

double WholeModelMeanRate(const WorkingState& state) {
    const int32_t last = state.tiePointCount - 1;
    return (state.tieDepths[last] - state.tieDepths[0]) / (state.tieTimes[last] - state.tieTimes[0]);
}

void SetRateBand(WorkingState& state, const RateBand& band, int32_t subModel) {
    if (!state.TimeModelLoaded() || state.tiePointCount < 2) throw LumboError("Load a time model first");
    // The comparisons are negated so that a NaN bound fails them too. lo 2 with hi 0.5 is
    // rejected, as is an infinite hi.
    if (!(band.lo > 0) || !(band.hi > band.lo) || !std::isfinite(band.hi)) {
        throw LumboError("A rate band needs 0 < low < high, not " + FormatGeneral(band.lo) + " and " +
                         FormatGeneral(band.hi));
    }
    const int32_t count = state.tiePointCount - 1;
    // subModel 0 stands for every sub-model, from 1 to count.
    if (subModel < 0 || subModel > count) {
        throw LumboError("There is no sub-model " + std::to_string(subModel) + ": the time model has " +
                         std::to_string(count) + " sub-model(s)");
    }
    const int32_t first = subModel == 0 ? 1 : subModel;
    const int32_t last = subModel == 0 ? count : subModel;
    // The whole model's rate is computed even for a per-sub-model band, but it is used only when
    // wholeModel is set.
    const double whole = WholeModelMeanRate(state);
    for (int32_t k = first; k <= last; ++k) {
        const double mean = band.wholeModel ? whole : SubModelMeanRate(state, k);
        SubModelSettings& record = state.subModelSettings[k - 1];
        // A band of 0.5 to 2 on a mean rate of 0.5 gives limits of 0.25 and 1.
        record.minRate = RoundTo4(band.lo * mean);
        record.maxRate = RoundTo4(band.hi * mean);
    }
}

void SetRateBand(WorkingState& state, View& view, const RateBand& band, int32_t subModel) {
    // The records-only overload throws before any control is touched, so a rejected band leaves
    // the view as it was.
    SetRateBand(state, band, subModel);
    const int32_t count = state.tiePointCount - 1;
    const int32_t first = subModel == 0 ? 1 : subModel;
    const int32_t last = subModel == 0 ? count : subModel;
    // The controls change only when the current sub-model's record was rewritten.
    if (first <= state.currentSubModel && state.currentSubModel <= last) {
        const SubModelSettings& current = state.subModelSettings[state.currentSubModel - 1];
        view.SetText(Control::MinRate, FormatGeneral(current.minRate));
        view.SetText(Control::MaxRate, FormatGeneral(current.maxRate));
    }
}

}  // namespace lumbo
