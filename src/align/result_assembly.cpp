/*
 * Writes a sub-model into the view: fixed plot ranges between its two tie points, colour scales
 * spread over the cost extremes held in the working state, the matched path over both matrix
 * charts, the sedimentation rates and the result rows. Sub-model s spans tie points s - 1 and s.
 * Every function only reads the working state except AssembleResultRows, which rebuilds the two
 * interpolants and rewrites result rows.
 */
#include "align/result_assembly.h"

#include <algorithm>

#include "core/time_model.h"

namespace lumbo {

void ShowSubModelRanges(const WorkingState& state, View& view) {
    const int32_t s = state.currentSubModel;
    // Depth charts take the tie depths, and the time-axis charts take the tie times of the same
    // two ties.
    view.FixRange(ChartId::DataChart, state.tieDepths[s - 1], state.tieDepths[s]);
    view.FixRange(ChartId::DataTargetChart, state.tieTimes[s - 1], state.tieTimes[s]);
    ShowSubModelTiePoints(state, view);
    view.FixRange(ChartId::RateChart, state.tieTimes[s - 1], state.tieTimes[s]);
}

namespace {

void ShowMatrixExtent(const WorkingState& state, View& view, ColorMapId map) {
    // Target grid indices span the first range and data grid indices the second, matching the
    // (matched[i], i) points that PlotPath adds.
    view.SetColorMapExtent(map, 0, state.targetGridCount - 1, 0, state.gridCount - 1);
}

}  // namespace

void ShowCostScale(const WorkingState& state, View& view) {
    const ColorMapId map = ColorMapId::CostMap;
    const long double lo = state.minCost, hi = state.maxCost;
    view.ClearColorScale(map);
    view.AddColorStop(map, static_cast<double>(lo), kBlue);
    // Stops sit at the minimum, the midpoint and the maximum: costs from 2 to 10 give 2, 6 and 10.
    // The midpoint is taken in long double before narrowing to double.
    view.AddColorStop(map, static_cast<double>(lo + (hi - lo) * 0.5L), kRed);
    view.AddColorStop(map, static_cast<double>(hi), kYellow);
    ShowMatrixExtent(state, view, map);
}

void ShowAccumulatedCostScale(const WorkingState& state, View& view) {
    const ColorMapId map = ColorMapId::AccumulatedCostMap;
    const long double lo = state.minAccumulated, hi = state.maxAccumulated;
    ShowMatrixExtent(state, view, map);
    view.ClearColorScale(map);
    view.AddColorStop(map, static_cast<double>(lo), kBlue);
    // An extra white stop sits a tenth of the way up: a range of 0 to 100 gives stops at 0, 10, 50
    // and 100.
    view.AddColorStop(map, static_cast<double>(lo + (hi - lo) / 10), kWhite);
    view.AddColorStop(map, static_cast<double>(lo + (hi - lo) * 0.5L), kRed);
    view.AddColorStop(map, static_cast<double>(hi), kYellow);
}

void ClearPathPlots(const WorkingState& state, View& view) {
    view.ClearSeries(SeriesId::AccumulatedCostPath);
    view.ClearSeries(SeriesId::SubModelTiePoints);
    view.ClearSeries(SeriesId::DataOnTargetAxis);
    view.ClearSeries(SeriesId::CostPath);
    ShowSubModelTiePoints(state, view);
}

void PlotPath(const WorkingState& state, View& view, const std::vector<int32_t>& matched) {
    const int32_t nData = state.gridCount;
    // The path is pinned to the two matrix corners; only interior grid points 1 to nData - 2 take
    // their matched target index.
    view.AddPoint(SeriesId::AccumulatedCostPath, 0, 0);
    view.AddPoint(SeriesId::CostPath, 0, 0);
    for (int32_t i = 1; i + 1 < nData; ++i) {
        view.AddPoint(SeriesId::AccumulatedCostPath, matched[i], i);
        view.AddPoint(SeriesId::CostPath, matched[i], i);
    }
    view.AddPoint(SeriesId::AccumulatedCostPath, state.targetGridCount - 1, nData - 1);
    view.AddPoint(SeriesId::CostPath, state.targetGridCount - 1, nData - 1);
}

void PlotSedimentationRate(const WorkingState& state, View& view) {
    view.ClearSeries(SeriesId::SedimentationRate);
    for (int32_t i = 1; i < state.gridCount; ++i) {
        // Depth difference over time difference of neighbouring grid points, plotted at the
        // earlier time: depths 10 and 12 at times 100 and 104 give 0.5 at time 100.
        const double rate =
            (state.gridDepths[i] - state.gridDepths[i - 1]) / (state.gridTimes[i] - state.gridTimes[i - 1]);
        view.AddPoint(SeriesId::SedimentationRate, state.gridTimes[i - 1], rate);
    }
}

void AssembleResultRows(WorkingState& state, View& view) {
    // Depth maps to time through the grid this run produced, and time maps to target value through
    // the resampled target grid.
    state.gridTimeInterpolant.Build(state.gridDepths, state.gridTimes);
    state.targetInterpolant.Build(state.targetGridTimes, state.targetGrid);
    view.ClearSeries(SeriesId::AgeDepthPoints);
    const double first = state.gridDepths.front();
    const double last = state.gridDepths.back();
    const int32_t rows = std::min(state.dataCount, state.result.Rows());
    for (int32_t k = 0; k < rows; ++k) {
        double* row = state.result[k];
        const double depth = state.dataDepths[k];
        // Rows outside the sub-model's depth span keep columns 1 and 3 as they were, yet are still
        // drawn.
        if (first <= depth && depth <= last) {
            row[1] = state.gridTimeInterpolant.Calc(depth);
            row[3] = state.targetInterpolant.Calc(row[1]);
        }
        view.AddPoint(SeriesId::AgeDepthPoints, row[0], row[1]);
        view.AddPoint(SeriesId::DataOnTargetAxis, row[1], state.dataValues[k]);
    }
}

}  // namespace lumbo
