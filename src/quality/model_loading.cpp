#include "quality/model_loading.h"

#include "core/controls.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "prep/preprocessing.h"

namespace lumbo {
namespace {

void ShowInterval(View& view, const ModelSources& sources) {
    if (sources.intervalText) view.SetText(Control::DataInterval, *sources.intervalText);
}

bool LoadThreeSeries(WorkingState& state, View& view, const ModelSources& sources, const ImportNotes& notes) {
    if (!LoadSeriesSource(state, view, SeriesRole::Data, *sources.data, notes)) return false;
    // The interval asked for applies to the first resampling already.
    ShowInterval(view, sources);
    return LoadSeriesSource(state, view, SeriesRole::Target, *sources.target, notes) &&
           LoadSeriesSource(state, view, SeriesRole::TimeModel, *sources.timeModel, notes);
}

}  // namespace

const char* PrepSeriesName(int series) { return series == 0 ? "data" : "target"; }

bool LoadSeriesSource(WorkingState& state, View& view, SeriesRole role, const SeriesSource& series,
                      const ImportNotes& notes) {
    if (series.file && series.importColumns) {
        std::vector<std::string> imported;
        // The notes are handed on whether the load succeeds, refuses or throws.
        struct HandOn {
            const ImportNotes& to;
            const std::string& file;
            std::vector<std::string>& notes;
            ~HandOn() {
                if (to) to(file, notes);
            }
        } handOn{notes, *series.file, imported};
        return ImportAndLoadSeries(state, view, role, *series.file, *series.importColumns, imported);
    }
    if (series.file) {
        switch (role) {
            case SeriesRole::Data: return ReadData(state, view, *series.file);
            case SeriesRole::Target: return ReadTarget(state, view, *series.file);
            default: return ReadTimeModel(state, view, *series.file);
        }
    }
    switch (role) {
        case SeriesRole::Data: return LoadDataSeries(state, view, series.columns, series.source);
        case SeriesRole::Target: return LoadTargetSeries(state, view, series.columns, series.source);
        default: return LoadTimeModelSeries(state, view, series.columns, series.source);
    }
}

ModelLoad LoadModel(WorkingState& state, View& view, const ModelSources& sources, LoadPurpose purpose,
                    const ImportNotes& notes) {
    ModelLoad load;
    const bool align = purpose == LoadPurpose::Align;
    if (align) state.matrixMode = sources.matrices;
    if (sources.project && purpose != LoadPurpose::Quality) {
        // Opened as the desktop's "Open" opens it, refused as it refuses it.
        OpenProject(state, view, *sources.project);
        // Aligning goes on where the project stopped: its current sub-model
        // with that sub-model's own stored settings.
        if (align) ShowSettingsRecord(state, view, state.subModelSettings[state.currentSubModel - 1]);
    } else if (!LoadThreeSeries(state, view, sources, notes)) {
        return load;
    }
    load.loaded = true;
    if (purpose != LoadPurpose::Quality) {
        if (sources.params) ReadParams(state, view, *sources.params);
        // The interval given stands over what a project or parameter file
        // says, for navigation as for the runs.
        ShowInterval(view, sources);
    }
    for (int series = 0; series < 2; ++series) {
        if (!sources.invert[series]) continue;
        if (align) ShowInterval(view, sources);
        view.SetSelectedIndex(Control::SeriesChoice, series);
        InvertSeries(state, view);
    }
    if (align && sources.band) SetRateBand(state, view, *sources.band);
    for (int series = 0; series < 2; ++series) {
        const SeriesSteps& steps = sources.steps[series];
        if (!steps.detrend && !steps.taner) continue;
        // Process ends by resampling the current sub-model at this interval.
        if (align) ShowInterval(view, sources);
        view.SetSelectedIndex(Control::SeriesChoice, series);
        view.SetChecked(Control::RemoveTrend, steps.detrend);
        view.SetChecked(Control::TanerFilter, steps.taner);
        if (steps.taner) {
            view.SetText(Control::FilterLow, steps.lf);
            view.SetText(Control::FilterHigh, steps.hf);
            view.SetText(Control::FilterRoll, steps.roll);
        }
        if (!Process(state, view)) {
            load.refusedSeries = series;
            return load;
        }
    }
    return load;
}

}  // namespace lumbo
