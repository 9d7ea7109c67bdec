/*
 * Redraws the age-depth and sedimentation-rate series, either from the tie points or from the
 * result table, for the times when no run has drawn them. Both functions return early, drawing
 * nothing, when their inputs are not loaded.
 */
#include "ui/shown_model.h"

#include <vector>

#include "core/view.h"

namespace lumbo {

void ShowTiePointModel(const WorkingState& state, View& view) {
    if (!state.TimeModelLoaded()) return;
    view.ClearSeries(SeriesId::AgeDepthPoints);
    for (int32_t k = 0; k < state.tiePointCount; ++k) {
        view.AddPoint(SeriesId::AgeDepthPoints, state.tieDepths[k], state.tieTimes[k]);
    }
    view.ReleaseRange(ChartId::RateChart);
    view.ClearSeries(SeriesId::SedimentationRate);
    for (int32_t k = 1; k < state.tiePointCount; ++k) {
        // Each interval's rate is its depth span over its time span, drawn flat from its first
        // time to its last: tie points at depths 0 and 10 with times 0 and 5 give a rate of 2 from
        // time 0 to time 5.
        const double rate = (state.tieDepths[k] - state.tieDepths[k - 1]) / (state.tieTimes[k] - state.tieTimes[k - 1]);
        view.AddPoint(SeriesId::SedimentationRate, state.tieTimes[k - 1], rate);
        view.AddPoint(SeriesId::SedimentationRate, state.tieTimes[k], rate);
    }
}

void ShowSubModelRate(const WorkingState& state, View& view) {
    const int32_t k = state.currentSubModel;
    if (!state.AllLoaded() || k < 1 || k >= state.tiePointCount || state.result.Rows() != state.dataCount) return;
    const double top = state.tieDepths[k - 1], bottom = state.tieDepths[k];
    std::vector<double> depths{top}, ages{state.tieTimes[k - 1]};
    for (int32_t i = 0; i < state.dataCount; ++i) {
        const double depth = state.result[i][0];
        // Rows at or beyond the two tie depths are skipped, so the tie points themselves form the
        // ends and rows of other sub-models are left out.
        if (depth <= top || depth >= bottom) continue;
        depths.push_back(depth);
        ages.push_back(state.result[i][1]);
    }
    depths.push_back(bottom);
    ages.push_back(state.tieTimes[k]);
    view.ClearSeries(SeriesId::SedimentationRate);
    for (size_t i = 1; i < depths.size(); ++i) {
        view.AddPoint(SeriesId::SedimentationRate, ages[i - 1], (depths[i] - depths[i - 1]) / (ages[i] - ages[i - 1]));
    }
}

}  // namespace lumbo
