/*
 * Builds a ModelRequest from the Python inputs and options, then replays the command line's
 * loading steps on a Session. Those steps are the series or the project, the parameters, the
 * interval, the inversion, the band and the preprocessing, each set through the view's controls as
 * a user would set them. CheckModelSpans runs after loading; it refuses unit mix-ups and collects
 * warnings about tie points, and EmitModelWarnings later passes those warnings to Python. The
 * three Load functions differ in which steps they run and in whether the interval is written again
 * before each series' step.
 */
#include "model_loading.h"

#include <algorithm>
#include <cmath>

#include <pybind11/stl.h>

#include "binding_errors.h"
#include "core/controls.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "prep/preprocessing.h"
#include "quality/rate_band.h"

namespace lumbo::python {

namespace py = pybind11;

namespace {

// Indexed by series number, 0 or 1, for refusal messages.
const char* const kSeriesNames[] = {"data", "target"};

void ShowInterval(Session& s, const ModelRequest& request) {
    if (request.settings.intervalText) s.view.SetText(Control::DataInterval, *request.settings.intervalText);
}

std::string Span(double lo, double hi) { return FormatGeneral(lo) + " to " + FormatGeneral(hi); }

bool Inside(double lo, double hi, double from, double to) {
    // The slack is 1e-9 of the larger magnitude of the span, so bounds equal up to rounding still
    // count as inside; for example, to = 5000 gives a slack of 5e-6.
    const double slack = 1e-9 * std::max(std::abs(from), std::abs(to));
    return lo >= from - slack && hi <= to + slack;
}

// "1, 2, 5-9"
std::string NumberList(const std::vector<int32_t>& numbers) {
    std::string text;
    // Runs of consecutive numbers collapse, and a run of two is written as a pair: {1, 2, 5, 6, 7,
    // 9} gives "1, 2, 5-7, 9".
    for (size_t i = 0; i < numbers.size();) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += std::to_string(numbers[i]);
        if (j > i) text += (j == i + 1 ? ", " : "-") + std::to_string(numbers[j]);
        i = j + 1;
    }
    return text;
}

void LoadThreeSeries(Session& s, const ModelRequest& request) {
    LoadSeries(s.state, s.view, SeriesRole::Data, *request.data, s.importNotes);
    // The interval asked for applies to the first resampling already.
    ShowInterval(s, request);
    LoadSeries(s.state, s.view, SeriesRole::Target, *request.target, s.importNotes);
    LoadSeries(s.state, s.view, SeriesRole::TimeModel, *request.timeModel, s.importNotes);
}

void CheckLoaded(Session& s, const ModelRequest& request) {
    // The notes from the Python side go in front of those the imports added.
    s.importNotes.insert(s.importNotes.begin(), request.notes.begin(), request.notes.end());
    CheckModelSpans(s);
}

void Invert(Session& s, const ModelRequest& request, bool showInterval) {
    for (int series = 0; series < 2; ++series) {
        if (!request.prep.invert[series]) continue;
        // With showInterval, which only align passes, the given interval is written into the field
        // again before each series' step.
        if (showInterval) ShowInterval(s, request);
        // Selects the series in SeriesChoice, then runs InvertSeries with the controls as they are
        // set.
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
        // Both boxes are set every time, so a choice made for the data series is not carried over
        // to the target.
        s.view.SetChecked(Control::RemoveTrend, steps.detrend);
        s.view.SetChecked(Control::TanerFilter, steps.taner);
        if (steps.taner) {
            s.view.SetText(Control::FilterLow, steps.lf);
            s.view.SetText(Control::FilterHigh, steps.hf);
            s.view.SetText(Control::FilterRoll, steps.roll);
        }
        // A refused Process stops the loading through ThrowShown, naming the series.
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

// Members are built in declaration order, so state exists when view is built over it; the state is
// initialised after both.
Session::Session() : view(state) { InitialiseWorkingState(state); }

void CheckModelSpans(Session& s) {
    const WorkingState& st = s.state;
    // With fewer than two tie times, target times or data depths, no span is checked at all.
    if (st.tieTimes.size() < 2 || st.targetTimes.size() < 2 || st.dataDepths.size() < 2) return;
    const auto [t0, t1] = std::minmax_element(st.targetTimes.begin(), st.targetTimes.end());
    const auto [a0, a1] = std::minmax_element(st.tieTimes.begin(), st.tieTimes.end());
    if (!Inside(*a0, *a1, *t0, *t1)) {
        const std::string spans = "The tie points' times (" + Span(*a0, *a1) + ") lie outside the target's (" +
                                  Span(*t0, *t1) + ")";
        const double ties = *a1 - *a0, target = *t1 - *t0;
        // Example: ties from 0 to 5000 against a target from 0 to 10. The tie span of 5000 exceeds
        // 100, and 0 to 5 fits inside, so a mix-up of ka and Ma is reported.
        if (ties > 10 * target && Inside(*a0 / 1000, *a1 / 1000, *t0, *t1)) {
            throw InputError(spans + " and fit inside them divided by 1000: the tie points look to be in ka and "
                             "the target in Ma. Give both in one unit");
        }
        if (10 * ties < target && Inside(*a0 * 1000, *a1 * 1000, *t0, *t1)) {
            throw InputError(spans + " and fit inside them multiplied by 1000: the tie points look to be in Ma "
                             "and the target in ka. Give both in one unit");
        }
        // When neither unit case matches, ties outside the target only warn and do not refuse the
        // load.
        s.warnings.push_back(spans + ": the sub-models there have no target to align to");
    }
    // Sub-models whose tie depths hold no data sample between them.
    std::vector<int32_t> empty;
    // Sub-model k+1 lies between tie depths k and k+1, in either order. It is empty when the first
    // data depth at or above lo is past hi or missing; lower_bound needs dataDepths in ascending
    // order.
    for (size_t k = 0; k + 1 < st.tieDepths.size(); ++k) {
        const double lo = std::min(st.tieDepths[k], st.tieDepths[k + 1]);
        const double hi = std::max(st.tieDepths[k], st.tieDepths[k + 1]);
        const auto first = std::lower_bound(st.dataDepths.begin(), st.dataDepths.end(), lo);
        if (first == st.dataDepths.end() || *first > hi) empty.push_back(static_cast<int32_t>(k + 1));
    }
    if (!empty.empty()) {
        // The data span comes from front to back, which takes dataDepths as ascending, as
        // lower_bound does.
        const auto [d0, d1] = std::minmax_element(st.tieDepths.begin(), st.tieDepths.end());
        s.warnings.push_back(std::string(empty.size() == 1 ? "Sub-model " : "Sub-models ") + NumberList(empty) +
                             (empty.size() == 1 ? " holds" : " hold") + " no data sample: the tie points' depths (" +
                             Span(*d0, *d1) + ") reach beyond the data's (" +
                             Span(st.dataDepths.front(), st.dataDepths.back()) + ")");
    }
}

void EmitModelWarnings(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return;
    const py::object category = py::module_::import("lumbo.errors").attr("ModelWarning");
    for (const std::string& w : warnings) {
        // Stack level 2 points each warning at the Python caller; a nonzero return means a
        // warnings filter turned it into an error, which is rethrown.
        if (PyErr_WarnEx(category.ptr(), w.c_str(), 2) != 0) throw py::error_already_set();
    }
}

// Keys that are absent or None are left unset; each series value must be a tuple, which is handed
// to TakeSeriesInput with its role.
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
    if (inputs.contains("notes")) request.notes = py::cast<std::vector<std::string>>(inputs["notes"]);
    return request;
}

void LoadForAlign(Session& s, const ModelRequest& request) {
    // The matrix mode defaults to Auto when matrices is not given.
    s.state.matrixMode = request.settings.overrides.matrices.value_or(MatrixMode::Auto);
    if (request.project) {
        // Opened as the desktop's "Open" opens it; aligning goes on where the
        // project stopped, with its current sub-model's stored settings.
        OpenProject(s.state, s.view, *request.project);
        // currentSubModel counts from 1, hence the - 1 when indexing the stored settings.
        ShowSettingsRecord(s.state, s.view, s.state.subModelSettings[s.state.currentSubModel - 1]);
    } else {
        LoadThreeSeries(s, request);
    }
    CheckLoaded(s, request);
    if (request.params) ReadParams(s.state, s.view, *request.params);
    // The interval given stands over what a project or parameter file says.
    ShowInterval(s, request);
    Invert(s, request, true);
    // The band is set after the inversions and before Process.
    if (request.settings.overrides.band) SetRateBand(s.state, s.view, *request.settings.overrides.band);
    Preprocess(s, request, true);
}

// Unlike LoadForAlign, no matrix mode or rate band is set here, and no stored settings are shown.
ModelSnapshot LoadForPosterior(Session& s, const ModelRequest& request) {
    if (request.project) {
        OpenProject(s.state, s.view, *request.project);
    } else {
        LoadThreeSeries(s, request);
    }
    CheckLoaded(s, request);
    if (request.params) ReadParams(s.state, s.view, *request.params);
    ShowInterval(s, request);
    Invert(s, request, false);
    Preprocess(s, request, false);
    return TakeSnapshot(s.state, s.view);
}

ModelSnapshot LoadForQuality(Session& s, const ModelRequest& request) {
    // No project or parameter file is read, so the interval is shown only once, during the data
    // load in LoadThreeSeries.
    LoadThreeSeries(s, request);
    CheckLoaded(s, request);
    Invert(s, request, false);
    Preprocess(s, request, false);
    return TakeSnapshot(s.state, s.view);
}

}  // namespace lumbo::python
