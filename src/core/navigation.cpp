/*
 * Switches the current sub-model. Each entry point first requires data, target and time model to
 * be loaded, and Previous and Next stop quietly at the ends. All three go through SelectSubModel,
 * which changes state only after the new grid has been planned.
 */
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
    // Sub-model k lies between tie points k-1 and k, so a model with n tie points has sub-models 1
    // to n-1.
    if (k < 1 || k > state.tiePointCount - 1) {
        throw LumboError("There is no sub-model " + std::to_string(k) + ": the time model has " +
                         std::to_string(state.tiePointCount - 1) + " sub-model(s)");
    }
    // The new sub-model's grid is planned first: an interval that gives none
    // refuses the move, and everything stays as it was.
    const DataGrid grid = PlanSubModelGrid(state, view, k);
    // Set before the display and chart calls that follow.
    state.currentSubModel = k;
    ShowSubModelDisplay(state, view);
    view.FixRange(ChartId::DataChart, state.tieDepths[k - 1], state.tieDepths[k]);
    view.FixRange(ChartId::DataTargetChart, state.tieTimes[k - 1], state.tieTimes[k]);
    ShowSubModelTiePoints(state, view);
    view.ClearSeries(SeriesId::SedimentationRate);
    view.FixRange(ChartId::RateChart, state.tieTimes[k - 1], state.tieTimes[k]);
    FillDataGrid(state, view, grid);
    // Settings are stored per sub-model starting at index 0, hence k - 1.
    ShowSettingsRecord(state, view, state.subModelSettings[k - 1]);
    return true;
}

bool PreviousSubModel(WorkingState& state, View& view) {
    if (!state.AllLoaded()) {
        view.ShowMessage("Import Data, Target and Time Model first!");
        return false;
    }
    // At the first sub-model there is nothing before it, so this returns false and shows no
    // message.
    if (state.currentSubModel <= 1) return false;
    return SelectSubModel(state, view, state.currentSubModel - 1);
}

bool NextSubModel(WorkingState& state, View& view) {
    if (!state.AllLoaded()) {
        view.ShowMessage("Import Data, Target and Time Model first!");
        return false;
    }
    if (state.currentSubModel >= state.tiePointCount - 1) return false;
    return SelectSubModel(state, view, state.currentSubModel + 1);
}

}  // namespace lumbo
