#include "prep/preprocessing.h"

#include <libalglib/dataanalysis.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

#include "core/controls.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/time_model.h"
#include "prep/taner_filter.h"

namespace lumbo {
namespace {

constexpr char kNotLoaded[] = "Import Data, Target and Time Model first!";
constexpr char kChangeFilter[] = ". Change filter parameters...";

enum class Series { None, Data, Target };

Series ChosenSeries(const View& view) {
    switch (view.SelectedIndex(Control::ComboBox4)) {
        case 0: return Series::Data;
        case 1: return Series::Target;
        default: return Series::None;
    }
}

// Rows of the result table that belong to loaded data samples: the table can
// be shorter than the data when the data were read again over a time model.
int32_t PlottedResultRows(const WorkingState& state) {
    return std::min(state.N_Data, state.Result.Rows());
}

void DrawData(const WorkingState& state, View& view) {
    view.ClearSeries(SeriesId::Chart1LineSeries1);
    AddPoints(view, SeriesId::Chart1LineSeries1, state.Data_T, state.Data);
    view.ClearSeries(SeriesId::Chart2LineSeries2);
    const int32_t rows = PlottedResultRows(state);
    for (int32_t i = 0; i < rows; ++i) view.AddPoint(SeriesId::Chart2LineSeries2, state.Result[i][1], state.Data[i]);
}

void DrawTarget(const WorkingState& state, View& view) {
    view.ClearSeries(SeriesId::Chart2LineSeries1);
    AddPoints(view, SeriesId::Chart2LineSeries1, state.Target_T, state.Target);
}

}  // namespace

void RemoveLinearTrend(const TReal1DArray& positions, TReal1DArray& values) {
    const size_t n = std::min(positions.size(), values.size());
    if (n < 3) {
        throw LumboError("A linear trend needs at least 3 samples to be fitted; the series has " + std::to_string(n));
    }
    try {
        alglib::real_2d_array xy;
        xy.setlength(static_cast<alglib::ae_int_t>(n), 2);
        for (size_t i = 0; i < n; ++i) {
            xy[i][0] = positions[i];
            xy[i][1] = values[i];
        }
        alglib::ae_int_t info = 0;
        alglib::linearmodel line;
        alglib::lrreport report;
        alglib::lrbuild(xy, static_cast<alglib::ae_int_t>(n), 1, info, line, report);
        if (info != 1) {
            throw LumboError("The linear trend could not be fitted (regression code " + std::to_string(info) + ")");
        }
        alglib::real_1d_array at;
        at.setlength(1);
        TReal1DArray detrended(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
        for (size_t i = 0; i < n; ++i) {
            at[0] = positions[i];
            detrended[i] = values[i] - alglib::lrprocess(line, at);
        }
        std::copy(detrended.begin(), detrended.end(), values.begin());
    } catch (const alglib::ap_error& e) {
        throw LumboError("The linear trend could not be fitted: " + e.msg);
    }
}

TReal1DArray FilterSeries(const TReal1DArray& values, double dt, double fl, double fh, long double rollExponent) {
    const auto roll = static_cast<double>(PowerRule(10, rollExponent));
    CheckTanerParameters(dt, fl, fh, roll);
    return Taner_Filter(values, dt, fl, fh, roll);
}

SeriesStatistics StandardiseSeries(TReal1DArray& values, const std::string& seriesName) {
    const SeriesStatistics stats = MeasureSeries(values);
    const bool finite = std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    if (!finite || !CanStandardise(stats)) {
        throw LumboError(seriesName + " cannot be standardised after processing: " +
                         (finite ? "all its values are equal" : "some of its values are not finite numbers"));
    }
    ApplyStandardisation(values, stats);
    return stats;
}

namespace {

// Standardises both series (throwing before anything changes when one cannot
// be), then gives them to the state, draws them and resamples.
void TakeStandardised(WorkingState& state, View& view, TReal1DArray data, TReal1DArray target) {
    StandardiseSeries(data, "Data");
    const SeriesStatistics targetStats = StandardiseSeries(target, "Target");
    state.Data = std::move(data);
    state.Target = std::move(target);
    state.MeanV = targetStats.mean;
    state.StdV = targetStats.deviation;
    DrawData(state, view);
    DrawTarget(state, view);
    ResampleTM(state, view);
}

}  // namespace

bool Process(WorkingState& state, View& view) {
    if (!state.AllLoaded()) {
        view.ShowMessage(kNotLoaded);
        return false;
    }
    const Series chosen = ChosenSeries(view);
    TReal1DArray data = state.Data;
    TReal1DArray target = state.Target;
    TReal1DArray* values = chosen == Series::Data ? &data : chosen == Series::Target ? &target : nullptr;
    const TReal1DArray& positions = chosen == Series::Target ? state.Target_T : state.Data_T;

    if (view.Checked(Control::CheckBox2) && values) RemoveLinearTrend(positions, *values);

    if (view.Checked(Control::CheckBox3)) {
        // A limit that no double can hold is refused before FL and FH change.
        RefuseOutOfRange(view, {Control::LabeledEdit1, Control::LabeledEdit2});
        state.FL = ReadNumberControl(view, Control::LabeledEdit1);
        state.FH = ReadNumberControl(view, Control::LabeledEdit2);
        try {
            if (values) {
                const long double rollExponent = ReadNumberControl(view, Control::LabeledEdit3);
                const long double spacing = chosen == Series::Data ? state.XStep_Original : state.TStep_Original;
                *values = FilterSeries(*values, static_cast<double>(spacing), static_cast<double>(state.FL),
                                       static_cast<double>(state.FH), rollExponent);
            }
        } catch (const std::bad_alloc&) {
            view.ShowMessage(std::string("Out of memory") + kChangeFilter);
            return false;
        } catch (const std::exception& e) {
            view.ShowMessage(e.what() + std::string(kChangeFilter));
            return false;
        }
    }

    TakeStandardised(state, view, std::move(data), std::move(target));
    return true;
}

bool InvertSeries(WorkingState& state, View& view) {
    if (!state.AllLoaded()) {
        view.ShowMessage(kNotLoaded);
        return false;
    }
    const Series chosen = ChosenSeries(view);
    if (chosen == Series::None) return true;
    TReal1DArray data = state.Data;
    TReal1DArray target = state.Target;
    for (double& v : chosen == Series::Data ? data : target) v = -v;
    TakeStandardised(state, view, std::move(data), std::move(target));
    return true;
}

void BackToOriginal(WorkingState& state, View& view) {
    if (!state.AllLoaded()) {
        view.ShowMessage(kNotLoaded);
        return;
    }
    switch (ChosenSeries(view)) {
        case Series::Data: {
            const size_t n = std::min(static_cast<size_t>(state.N_Data), state.Data_Original.size());
            state.Data.assign(state.Data_Original.begin(), state.Data_Original.begin() + static_cast<std::ptrdiff_t>(n));
            DrawData(state, view);
            ResampleTM(state, view);
            break;
        }
        case Series::Target: {
            const size_t n = std::min(static_cast<size_t>(state.N_Target), state.Target_Original.size());
            state.Target.assign(state.Target_Original.begin(),
                                state.Target_Original.begin() + static_cast<std::ptrdiff_t>(n));
            DrawTarget(state, view);
            break;
        }
        case Series::None: break;
    }
}

void SelectSeries(WorkingState& state, View& view) {
    const Series chosen = ChosenSeries(view);
    if (chosen == Series::None) return;
    const bool loaded = chosen == Series::Data ? state.DataLoaded() : state.TargetLoaded();
    const long double step = chosen == Series::Data ? state.XStep_Original : state.TStep_Original;
    // Without a series (or a usable step) the band is that of a unit step.
    const bool usable = loaded && std::isfinite(step) && step != 0;
    state.FL = 0;
    state.FH = usable ? RoundTo4(std::fabs(0.5L / step)) : 0.5L;
    view.SetText(Control::LabeledEdit1, "0");
    view.SetText(Control::LabeledEdit2, FormatGeneral(state.FH));
}

}  // namespace lumbo
