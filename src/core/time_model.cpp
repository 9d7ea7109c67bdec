#include "core/time_model.h"

#include <cmath>
#include <cstdint>

#include "core/controls.h"
#include "core/errors.h"
#include "core/memory_guard.h"
#include "core/numbers.h"
#include "core/series_checks.h"
#include "core/series_file.h"
#include "core/series_readers.h"

namespace lumbo {
namespace {

DataGrid PlanDataGrid(const View& view, double start, double end) {
    DataGrid grid;
    grid.step = ReadNumberControl(view, Control::Edit3);
    if (!(grid.step > 0)) {
        throw InputError("Data resampling interval: \"" + view.Text(Control::Edit3) +
                         "\" must be greater than 0");
    }
    const long double quotient = static_cast<long double>(end - start) / grid.step;
    // trunc(quotient) + 1 points: none at all when the sub-model ends a whole
    // step or more before it starts.
    if (!(quotient > -1)) {
        throw InputError("The sub-model from " + FormatGeneral(start) + " to " + FormatGeneral(end) +
                         " gives no data grid: it ends before it starts");
    }
    if (!(quotient < static_cast<long double>(INT32_MAX) - 1)) {
        throw InputError("Data resampling interval: \"" + view.Text(Control::Edit3) +
                         "\" is too small for the sub-model from " + FormatGeneral(start) + " to " +
                         FormatGeneral(end) + ": the grid would exceed 2147483647 points");
    }
    grid.count = static_cast<int32_t>(TruncToInt64(quotient) + 1);
    EnsureMemoryFor(3.0L * 8.0L * grid.count, "the resampled data of this sub-model");
    return grid;
}

void CheckTiePoints(const std::string& fileName, const SeriesFile& file) {
    const std::string problem = TiePointProblem(file.positions, file.values, "line");
    if (!problem.empty()) throw InputError("Time model \"" + fileName + "\": " + problem);
}

}  // namespace

DataGrid PlanSubModelGrid(const WorkingState& state, const View& view, int32_t k) {
    return PlanDataGrid(view, state.TModel[k - 1], state.TModel[k]);
}

void FillDataGrid(WorkingState& state, View& view, const DataGrid& grid) {
    const int32_t i = state.TModel_I;
    state.XStep = grid.step;
    state.N_Data1 = grid.count;
    state.Data1.assign(state.N_Data1, 0.0);
    state.Data1_T.assign(state.N_Data1, 0.0);
    state.Data1_T1.assign(state.N_Data1, 0.0);
    const long double start = state.TModel[i - 1];
    for (int32_t j = 0; j < state.N_Data1; ++j) {
        state.Data1_T[j] = static_cast<double>(start + static_cast<long double>(j) * state.XStep);
    }
    state.Data1_T[state.N_Data1 - 1] = state.TModel[i];

    state.MySpline_D.Build(state.Data_T, state.Data);
    view.ClearSeries(SeriesId::Chart1LineSeries2);
    for (int32_t j = 0; j < state.N_Data1; ++j) {
        state.Data1[j] = state.MySpline_D.Calc(state.Data1_T[j]);
        view.AddPoint(SeriesId::Chart1LineSeries2, state.Data1_T[j], state.Data1[j]);
    }
}

void ShowSubModelTiePoints(const WorkingState& state, View& view) {
    const int32_t s = state.TModel_I;
    view.ClearSeries(SeriesId::MainChart3LineSeries2);
    view.AddPoint(SeriesId::MainChart3LineSeries2, state.TModel[s - 1], state.TModel_T[s - 1]);
    view.AddPoint(SeriesId::MainChart3LineSeries2, state.TModel[s], state.TModel_T[s]);
}

std::string ResampleOrEmpty(WorkingState& state, View& view) {
    try {
        ResampleTM(state, view);
        return {};
    } catch (const LumboError& e) {
        state.Data1.clear();
        state.Data1_T.clear();
        state.Data1_T1.clear();
        state.N_Data1 = 0;
        view.ClearSeries(SeriesId::Chart1LineSeries2);
        return e.what();
    }
}

void ResampleTM(WorkingState& state, View& view) {
    FillDataGrid(state, view, PlanSubModelGrid(state, view, state.TModel_I));
}

void BuildInitialResult(WorkingState& state, View& view) {
    state.Result.Resize(state.N_Data, 4);
    state.MySpline_D.Build(state.TModel, state.TModel_T);
    state.MySpline_T.Build(state.Target_T, state.Target);
    for (int32_t k = 0; k < state.N_Data; ++k) {
        double* row = state.Result[k];
        row[0] = state.Data_T[k];
        row[1] = state.MySpline_D.Calc(state.Data_T[k]);
        row[2] = state.Data[k];
        row[3] = state.MySpline_T.Calc(row[1]);
        view.AddPoint(SeriesId::Chart2LineSeries2, row[1], state.Data[k]);
    }
}

bool ReadTM(WorkingState& state, View& view, const std::string& fileName) {
    if (!state.DataLoaded() || !state.TargetLoaded()) {
        view.ShowMessage("Import Data and Target first!");
        return false;
    }
    SeriesFile file;
    try {
        file = ReadSeriesFile(fileName);
    } catch (const FileError& e) {
        view.WriteConsoleLine(FileHandlingErrorLine(e.what()));
        return false;
    }
    CheckTiePoints(fileName, file);

    view.ClearSeries(SeriesId::MainChart3LineSeries1);
    view.ClearSeries(SeriesId::MainChart3LineSeries2);
    state.N_TModel = static_cast<int32_t>(file.Count());
    state.TModel = std::move(file.positions);
    state.TModel_T = std::move(file.values);
    view.SetEnabled(Control::Button5, false);
    view.SetEnabled(Control::Button6, state.N_TModel > 2);
    AddPoints(view, SeriesId::MainChart3LineSeries1, state.TModel, state.TModel_T);

    state.MyParams.assign(state.N_TModel - 1, TMyParams{});

    view.ClearSeries(SeriesId::PlotsChart3LineSeries1);
    for (int32_t k = 1; k < state.N_TModel; ++k) {
        const double rate = (state.TModel[k] - state.TModel[k - 1]) / (state.TModel_T[k] - state.TModel_T[k - 1]);
        view.AddPoint(SeriesId::PlotsChart3LineSeries1, state.TModel_T[k - 1], rate);
        view.AddPoint(SeriesId::PlotsChart3LineSeries1, state.TModel_T[k], rate);
    }

    const int32_t last = state.N_TModel - 1;
    const double meanRate = (state.TModel[last] - state.TModel[0]) / (state.TModel_T[last] - state.TModel_T[0]);
    const double minRate = RoundTo4(meanRate / 5);
    const double maxRate = RoundTo4(meanRate * 10);
    state.MinV = minRate;
    state.MaxV = maxRate;
    view.SetText(Control::Edit1, FormatGeneral(minRate));
    view.SetText(Control::Edit2, FormatGeneral(maxRate));

    state.TModel_I = 1;
    ShowSubModelDisplay(state, view);
    const std::string gridProblem = ResampleOrEmpty(state, view);

    for (TMyParams& record : state.MyParams) {
        record = TMyParams{};
        record.MinRate = minRate;
        record.MaxRate = maxRate;
    }

    view.ClearSeries(SeriesId::Chart2LineSeries2);
    BuildInitialResult(state, view);
    ShowSubModelTiePoints(state, view);
    if (!gridProblem.empty()) view.ShowMessage(gridProblem);
    return true;
}

}  // namespace lumbo
