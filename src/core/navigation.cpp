#include "core/navigation.h"

#include <string>

#include "core/controls.h"
#include "core/errors.h"
#include "core/time_model.h"

namespace lumbo {

bool SelectSubModel(WorkingState& state, View& view, int32_t k) {
    if (!state.AllLoaded()) {
        view.ShowMessage("Import Data, Target and Time Model first!");
        return false;
    }
    if (k < 1 || k > state.N_TModel - 1) {
        throw LumboError("There is no sub-model " + std::to_string(k) + ": the time model has " +
                         std::to_string(state.N_TModel - 1) + " sub-model(s)");
    }
    // The new sub-model's grid is planned first: an interval that gives none
    // refuses the move, and everything stays as it was.
    const DataGrid grid = PlanSubModelGrid(state, view, k);
    state.TModel_I = k;
    ShowSubModelDisplay(state, view);
    view.FixRange(ChartId::Chart1, state.TModel[k - 1], state.TModel[k]);
    view.FixRange(ChartId::Chart2, state.TModel_T[k - 1], state.TModel_T[k]);
    ShowSubModelTiePoints(state, view);
    view.ClearSeries(SeriesId::PlotsChart3LineSeries1);
    view.FixRange(ChartId::PlotsChart3, state.TModel_T[k - 1], state.TModel_T[k]);
    FillDataGrid(state, view, grid);
    ShowSettingsRecord(state, view, state.MyParams[k - 1]);
    return true;
}

bool PreviousSubModel(WorkingState& state, View& view) {
    if (!state.AllLoaded()) {
        view.ShowMessage("Import Data, Target and Time Model first!");
        return false;
    }
    if (state.TModel_I <= 1) return false;
    return SelectSubModel(state, view, state.TModel_I - 1);
}

bool NextSubModel(WorkingState& state, View& view) {
    if (!state.AllLoaded()) {
        view.ShowMessage("Import Data, Target and Time Model first!");
        return false;
    }
    if (state.TModel_I >= state.N_TModel - 1) return false;
    return SelectSubModel(state, view, state.TModel_I + 1);
}

}  // namespace lumbo
