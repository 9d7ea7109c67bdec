#include "model_loading.h"

#include "binding_errors.h"
#include "core/controls.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "prep/preprocessing.h"
#include "quality/rate_band.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

const char* const kSeriesNames[] = {"data", "target"};

void ShowInterval(Session& s, const ModelRequest& request) {
    if (request.settings.intervalText) s.view.SetText(Control::DataInterval, *request.settings.intervalText);
}

void LoadThreeSeries(Session& s, const ModelRequest& request) {
    LoadSeries(s.state, s.view, SeriesRole::Data, *request.data, s.importNotes);
    // The interval asked for applies to the first resampling already.
    ShowInterval(s, request);
    LoadSeries(s.state, s.view, SeriesRole::Target, *request.target, s.importNotes);
    LoadSeries(s.state, s.view, SeriesRole::TimeModel, *request.timeModel, s.importNotes);
}

void Invert(Session& s, const ModelRequest& request, bool showInterval) {
    for (int series = 0; series < 2; ++series) {
        if (!request.prep.invert[series]) continue;
        if (showInterval) ShowInterval(s, request);
        s.view.SetSelectedIndex(Control::SeriesChoice, series);
        InvertSeries(s.state, s.view);
    }
}

// The "Pre-Process" controls set for each series and "Process" pressed.
void Preprocess(Session& s, const ModelRequest& request, bool showInterval) {
    for (int series = 0; series < 2; ++series) {
        const SeriesSteps& steps = request.prep.steps[series];
        if (!steps.detrend && !steps.taner) continue;
        // Process ends by resampling the current sub-model at this interval.
        if (showInterval) ShowInterval(s, request);
        s.view.SetSelectedIndex(Control::SeriesChoice, series);
        s.view.SetChecked(Control::RemoveTrend, steps.detrend);
        s.view.SetChecked(Control::TanerFilter, steps.taner);
        if (steps.taner) {
            s.view.SetText(Control::FilterLow, steps.lf);
            s.view.SetText(Control::FilterHigh, steps.hf);
            s.view.SetText(Control::FilterRoll, steps.roll);
        }
        if (!Process(s.state, s.view)) {
            s.view.ThrowShown(true, std::string("Preprocessing of the ") + kSeriesNames[series] + " refused");
        }
    }
}

std::optional<std::string> OptionalText(const py::dict& d, const char* key) {
    if (!d.contains(key) || d[key].is_none()) return std::nullopt;
    return py::cast<std::string>(d[key]);
}

}  // namespace

Session::Session() : view(state) { InitialiseWorkingState(state); }

ModelRequest TakeModelRequest(const py::dict& inputs, const py::dict& options) {
    ModelRequest request;
    request.project = OptionalText(inputs, "project");
    request.params = OptionalText(inputs, "params");
    const std::pair<const char*, SeriesRole> roles[] = {
        {"data", SeriesRole::Data}, {"target", SeriesRole::Target}, {"tmodel", SeriesRole::TimeModel}};
    for (const auto& [key, role] : roles) {
        if (!inputs.contains(key) || inputs[key].is_none()) continue;
        std::optional<SeriesInput>& slot = role == SeriesRole::Data     ? request.data
                                           : role == SeriesRole::Target ? request.target
                                                                        : request.timeModel;
        slot = TakeSeriesInput(py::cast<py::tuple>(inputs[key]), role);
    }
    request.settings = TakeKeywordSettings(options);
    request.prep = TakePrepKeywords(options);
    return request;
}

void LoadForAlign(Session& s, const ModelRequest& request) {
    s.state.matrixMode = request.settings.overrides.matrices.value_or(MatrixMode::Auto);
    if (request.project) {
        // Opened as the desktop's "Open" opens it; aligning goes on where the
        // project stopped, with its current sub-model's stored settings.
        OpenProject(s.state, s.view, *request.project);
        ShowSettingsRecord(s.state, s.view, s.state.subModelSettings[s.state.currentSubModel - 1]);
    } else {
        LoadThreeSeries(s, request);
    }
    if (request.params) ReadParams(s.state, s.view, *request.params);
    // The interval given stands over what a project or parameter file says.
    ShowInterval(s, request);
    Invert(s, request, true);
    if (request.settings.overrides.band) SetRateBand(s.state, s.view, *request.settings.overrides.band);
    Preprocess(s, request, true);
}

ModelSnapshot LoadForPosterior(Session& s, const ModelRequest& request) {
    if (request.project) {
        OpenProject(s.state, s.view, *request.project);
    } else {
        LoadThreeSeries(s, request);
    }
    if (request.params) ReadParams(s.state, s.view, *request.params);
    ShowInterval(s, request);
    Invert(s, request, false);
    Preprocess(s, request, false);
    return TakeSnapshot(s.state, s.view);
}

ModelSnapshot LoadForQuality(Session& s, const ModelRequest& request) {
    LoadThreeSeries(s, request);
    Invert(s, request, false);
    Preprocess(s, request, false);
    return TakeSnapshot(s.state, s.view);
}

}  // namespace lumbo::python
