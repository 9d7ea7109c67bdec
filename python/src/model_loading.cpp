#include "model_loading.h"

#include "binding_errors.h"
#include "quality/model_loading.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

ModelSources SourcesOf(const ModelRequest& request) {
    ModelSources sources;
    sources.data = request.data;
    sources.target = request.target;
    sources.timeModel = request.timeModel;
    sources.project = request.project;
    sources.params = request.params;
    sources.intervalText = request.settings.intervalText;
    sources.band = request.settings.overrides.band;
    sources.matrices = request.settings.overrides.matrices.value_or(MatrixMode::Auto);
    for (int series = 0; series < 2; ++series) {
        sources.invert[series] = request.prep.invert[series];
        sources.steps[series] = request.prep.steps[series];
    }
    return sources;
}

// The engine's loading; a refused step throws what the view showed.
void Load(Session& s, const ModelRequest& request, LoadPurpose purpose) {
    const ModelLoad load = LoadModel(s.state, s.view, SourcesOf(request), purpose,
                                     [&s](const std::string& file, const std::vector<std::string>& notes) {
                                         for (const std::string& note : notes) {
                                             s.importNotes.push_back("Import \"" + file + "\": " + note);
                                         }
                                     });
    if (!load.loaded) s.view.ThrowShown(false);
    if (load.refusedSeries >= 0) {
        s.view.ThrowShown(true, std::string("Preprocessing of the ") + PrepSeriesName(load.refusedSeries) + " refused");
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

void LoadForAlign(Session& s, const ModelRequest& request) { Load(s, request, LoadPurpose::Align); }

ModelSnapshot LoadForPosterior(Session& s, const ModelRequest& request) {
    Load(s, request, LoadPurpose::Posterior);
    return TakeSnapshot(s.state, s.view);
}

ModelSnapshot LoadForQuality(Session& s, const ModelRequest& request) {
    Load(s, request, LoadPurpose::Quality);
    return TakeSnapshot(s.state, s.view);
}

}  // namespace lumbo::python
