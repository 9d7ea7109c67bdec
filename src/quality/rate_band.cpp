#include "quality/rate_band.h"

#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/numbers.h"

namespace lumbo {

double SubModelMeanRate(const WorkingState& state, int32_t k) {
    return (state.TModel[k] - state.TModel[k - 1]) / (state.TModel_T[k] - state.TModel_T[k - 1]);
}

double WholeModelMeanRate(const WorkingState& state) {
    const int32_t last = state.N_TModel - 1;
    return (state.TModel[last] - state.TModel[0]) / (state.TModel_T[last] - state.TModel_T[0]);
}

void SetRateBand(WorkingState& state, View& view, const RateBand& band, int32_t subModel) {
    if (!state.TimeModelLoaded() || state.N_TModel < 2) throw LumboError("Load a time model first");
    if (!(band.lo > 0) || !(band.hi > band.lo) || !std::isfinite(band.hi)) {
        throw LumboError("A rate band needs 0 < low < high, not " + FormatGeneral(band.lo) + " and " +
                         FormatGeneral(band.hi));
    }
    const int32_t count = state.N_TModel - 1;
    if (subModel < 0 || subModel > count) {
        throw LumboError("There is no sub-model " + std::to_string(subModel) + ": the time model has " +
                         std::to_string(count) + " sub-model(s)");
    }
    const int32_t first = subModel == 0 ? 1 : subModel;
    const int32_t last = subModel == 0 ? count : subModel;
    const double whole = WholeModelMeanRate(state);
    for (int32_t k = first; k <= last; ++k) {
        const double mean = band.wholeModel ? whole : SubModelMeanRate(state, k);
        TMyParams& record = state.MyParams[k - 1];
        record.MinRate = RoundTo4(band.lo * mean);
        record.MaxRate = RoundTo4(band.hi * mean);
    }
    if (first <= state.TModel_I && state.TModel_I <= last) {
        const TMyParams& current = state.MyParams[state.TModel_I - 1];
        view.SetText(Control::Edit1, FormatGeneral(current.MinRate));
        view.SetText(Control::Edit2, FormatGeneral(current.MaxRate));
    }
}

}  // namespace lumbo
