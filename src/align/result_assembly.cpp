#include "align/result_assembly.h"

#include <algorithm>

#include "core/time_model.h"

namespace lumbo {

void ShowSubModelRanges(const WorkingState& state, View& view) {
    const int32_t s = state.TModel_I;
    view.FixRange(ChartId::Chart1, state.TModel[s - 1], state.TModel[s]);
    view.FixRange(ChartId::Chart2, state.TModel_T[s - 1], state.TModel_T[s]);
    ShowSubModelTiePoints(state, view);
    view.FixRange(ChartId::PlotsChart3, state.TModel_T[s - 1], state.TModel_T[s]);
}

namespace {

void ShowMatrixExtent(const WorkingState& state, View& view, ColorMapId map) {
    view.SetColorMapExtent(map, 0, state.N_Target1 - 1, 0, state.N_Data1 - 1);
}

}  // namespace

void ShowCostScale(const WorkingState& state, View& view) {
    const ColorMapId map = ColorMapId::Chart4ColorMapSeries1;
    const long double lo = state.MinCost, hi = state.MaxCost;
    view.ClearColorScale(map);
    view.AddColorStop(map, static_cast<double>(lo), kBlue);
    view.AddColorStop(map, static_cast<double>(lo + (hi - lo) * 0.5L), kRed);
    view.AddColorStop(map, static_cast<double>(hi), kYellow);
    ShowMatrixExtent(state, view, map);
}

void ShowAccumulatedCostScale(const WorkingState& state, View& view) {
    const ColorMapId map = ColorMapId::Chart5ColorMapSeries1;
    const long double lo = state.MinD, hi = state.MaxD;
    ShowMatrixExtent(state, view, map);
    view.ClearColorScale(map);
    view.AddColorStop(map, static_cast<double>(lo), kBlue);
    view.AddColorStop(map, static_cast<double>(lo + (hi - lo) / 10), kWhite);
    view.AddColorStop(map, static_cast<double>(lo + (hi - lo) * 0.5L), kRed);
    view.AddColorStop(map, static_cast<double>(hi), kYellow);
}

void ClearPathPlots(const WorkingState& state, View& view) {
    view.ClearSeries(SeriesId::Chart5LineSeries1);
    view.ClearSeries(SeriesId::MainChart3LineSeries2);
    view.ClearSeries(SeriesId::Chart2LineSeries2);
    view.ClearSeries(SeriesId::Chart4LineSeries1);
    ShowSubModelTiePoints(state, view);
}

void PlotPath(const WorkingState& state, View& view, const std::vector<int32_t>& matched) {
    const int32_t nData = state.N_Data1;
    view.AddPoint(SeriesId::Chart5LineSeries1, 0, 0);
    view.AddPoint(SeriesId::Chart4LineSeries1, 0, 0);
    for (int32_t i = 1; i + 1 < nData; ++i) {
        view.AddPoint(SeriesId::Chart5LineSeries1, matched[i], i);
        view.AddPoint(SeriesId::Chart4LineSeries1, matched[i], i);
    }
    view.AddPoint(SeriesId::Chart5LineSeries1, state.N_Target1 - 1, nData - 1);
    view.AddPoint(SeriesId::Chart4LineSeries1, state.N_Target1 - 1, nData - 1);
}

void PlotSedimentationRate(const WorkingState& state, View& view) {
    view.ClearSeries(SeriesId::PlotsChart3LineSeries1);
    for (int32_t i = 1; i < state.N_Data1; ++i) {
        const double rate = (state.Data1_T[i] - state.Data1_T[i - 1]) / (state.Data1_T1[i] - state.Data1_T1[i - 1]);
        view.AddPoint(SeriesId::PlotsChart3LineSeries1, state.Data1_T1[i - 1], rate);
    }
}

void AssembleResultRows(WorkingState& state, View& view) {
    state.MySpline_D1.Build(state.Data1_T, state.Data1_T1);
    state.MySpline_T.Build(state.Target1_T, state.Target1);
    view.ClearSeries(SeriesId::MainChart3LineSeries1);
    const double first = state.Data1_T.front();
    const double last = state.Data1_T.back();
    const int32_t rows = std::min(state.N_Data, state.Result.Rows());
    for (int32_t k = 0; k < rows; ++k) {
        double* row = state.Result[k];
        const double depth = state.Data_T[k];
        if (first <= depth && depth <= last) {
            row[1] = state.MySpline_D1.Calc(depth);
            row[3] = state.MySpline_T.Calc(row[1]);
        }
        view.AddPoint(SeriesId::MainChart3LineSeries1, row[0], row[1]);
        view.AddPoint(SeriesId::Chart2LineSeries2, row[1], state.Data[k]);
    }
}

}  // namespace lumbo
