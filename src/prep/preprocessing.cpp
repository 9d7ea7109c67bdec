/*
 * Carries out the preprocessing actions on the working state through the view: each action reads
 * the series choice from the selector, works on copies of the data and target values, and writes
 * them back only once every step has succeeded. Process runs trend removal and the filter on the
 * chosen copy, then TakeStandardised standardises both copies, stores them, redraws both plots and
 * resamples the sub-model. InvertSeries takes the same closing path after negating one copy.
 * BackToOriginal restores one series from its values as read, without standardising it, and
 * SelectSeries only resets the filter band. Process, InvertSeries and BackToOriginal first require
 * data, target and time model to be loaded.
 */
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

// Index 0 is the data and 1 the target; any other index gives None.
Series ChosenSeries(const View& view) {
    switch (view.SelectedIndex(Control::SeriesChoice)) {
        case 0: return Series::Data;
        case 1: return Series::Target;
        default: return Series::None;
    }
}

// Rows of the result table that belong to loaded data samples: the table can
// be shorter than the data when the data were read again over a time model.
int32_t PlottedResultRows(const WorkingState& state) { return std::min(state.dataCount, state.result.Rows()); }

// The second plot pairs column 1 of the result rows with the data values, limited to
// PlottedResultRows so the result table is not read past its rows.
void DrawData(const WorkingState& state, View& view) {
    view.ClearSeries(SeriesId::DataSeries);
    AddPoints(view, SeriesId::DataSeries, state.dataDepths, state.dataValues);
    view.ClearSeries(SeriesId::DataOnTargetAxis);
    const int32_t rows = PlottedResultRows(state);
    for (int32_t i = 0; i < rows; ++i)
        view.AddPoint(SeriesId::DataOnTargetAxis, state.result[i][1], state.dataValues[i]);
}

void DrawTarget(const WorkingState& state, View& view) {
    view.ClearSeries(SeriesId::TargetSeries);
    AddPoints(view, SeriesId::TargetSeries, state.targetTimes, state.targetValues);
}

}  // namespace

// Only the first min(positions, values) pairs are fitted and detrended; any values beyond them are
// left as they are. For positions 0, 1, 2 and values 1, 3, 5 the fitted line is 1 + 2x and every
// residual is 0.
void RemoveLinearTrend(const DoubleArray& positions, DoubleArray& values) {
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
        // One independent variable (the position); info 1 is the only code taken as a fitted line.
        alglib::lrbuild(xy, static_cast<alglib::ae_int_t>(n), 1, info, line, report);
        if (info != 1) {
            throw LumboError("The linear trend could not be fitted (regression code " + std::to_string(info) + ")");
        }
        alglib::real_1d_array at;
        at.setlength(1);
        // The residuals go into a separate array and are copied back only after every point has
        // been evaluated, so a throw part way leaves values unchanged.
        DoubleArray detrended(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
        for (size_t i = 0; i < n; ++i) {
            at[0] = positions[i];
            detrended[i] = values[i] - alglib::lrprocess(line, at);
        }
        std::copy(detrended.begin(), detrended.end(), values.begin());
    } catch (const alglib::ap_error& e) {
        throw LumboError("The linear trend could not be fitted: " + e.msg);
    }
}

DoubleArray FilterSeries(const DoubleArray& values, double dt, double fl, double fh, long double rollExponent) {
    // Roll is an exponent of ten: 2 gives a roll-off of 100. The check comes first because
    // TanerFilter validates nothing.
    const auto roll = static_cast<double>(PowerRule(10, rollExponent));
    CheckTanerParameters(dt, fl, fh, roll);
    return TanerFilter(values, dt, fl, fh, roll);
}

SeriesStatistics StandardiseSeries(DoubleArray& values, const std::string& seriesName) {
    const SeriesStatistics stats = MeasureSeries(values);
    // Any single non-finite value refuses the series; when all are finite, a refusal by
    // CanStandardise is reported as equal values.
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
void TakeStandardised(WorkingState& state, View& view, DoubleArray data, DoubleArray target) {
    // The data's statistics are discarded; only the target's mean and deviation are kept. Both
    // series are standardised before either is stored, so a throw from either leaves the state
    // untouched.
    StandardiseSeries(data, "Data");
    const SeriesStatistics targetStats = StandardiseSeries(target, "Target");
    state.dataValues = std::move(data);
    state.targetValues = std::move(target);
    state.lastMean = targetStats.mean;
    state.lastDeviation = targetStats.deviation;
    DrawData(state, view);
    DrawTarget(state, view);
    ResampleSubModel(state, view);
}

}  // namespace

// With no series chosen, Process still runs: no trend or filter is applied, but the filter limits
// are still read when the filter is ticked and both series are still standardised and redrawn.
bool Process(WorkingState& state, View& view) {
    if (!state.AllLoaded()) {
        view.ShowMessage(kNotLoaded);
        return false;
    }
    const Series chosen = ChosenSeries(view);
    DoubleArray data = state.dataValues;
    DoubleArray target = state.targetValues;
    DoubleArray* values = chosen == Series::Data ? &data : chosen == Series::Target ? &target : nullptr;
    const DoubleArray& positions = chosen == Series::Target ? state.targetTimes : state.dataDepths;

    // A trend error is not caught here and propagates before the filter step.
    if (view.Checked(Control::RemoveTrend) && values) RemoveLinearTrend(positions, *values);

    if (view.Checked(Control::TanerFilter)) {
        // A limit that no double can hold is refused before filterLow and filterHigh change.
        RefuseOutOfRange(view, {Control::FilterLow, Control::FilterHigh});
        // These reads sit outside the try, so their errors propagate instead of becoming a
        // message.
        state.filterLow = ReadNumberControl(view, Control::FilterLow);
        state.filterHigh = ReadNumberControl(view, Control::FilterHigh);
        try {
            if (values) {
                // Read inside the try, so an error derived from std::exception while reading Roll
                // ends in a message and false.
                const long double rollExponent = ReadNumberControl(view, Control::FilterRoll);
                const long double spacing = chosen == Series::Data ? state.dataMeanStep : state.targetMeanStep;
                *values = FilterSeries(*values, static_cast<double>(spacing), static_cast<double>(state.filterLow),
                                       static_cast<double>(state.filterHigh), rollExponent);
            }
        } catch (const std::bad_alloc&) {
            // Caught before std::exception, from which bad_alloc derives; in both cases the copies
            // are discarded.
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
    // Unlike Process, no series chosen means no standardisation, redraw or resampling.
    if (chosen == Series::None) return true;
    DoubleArray data = state.dataValues;
    DoubleArray target = state.targetValues;
    for (double& v : chosen == Series::Data ? data : target) v = -v;
    TakeStandardised(state, view, std::move(data), std::move(target));
    return true;
}

// The restored values are the raw ones, not standardised, and the other series is not touched.
void BackToOriginal(WorkingState& state, View& view) {
    if (!state.AllLoaded()) {
        view.ShowMessage(kNotLoaded);
        return;
    }
    switch (ChosenSeries(view)) {
        case Series::Data: {
            // Capped at the stored count so a longer as-read array does not restore extra samples.
            const size_t n = std::min(static_cast<size_t>(state.dataCount), state.dataAsRead.size());
            state.dataValues.assign(state.dataAsRead.begin(),
                                    state.dataAsRead.begin() + static_cast<std::ptrdiff_t>(n));
            DrawData(state, view);
            ResampleSubModel(state, view);
            break;
        }
        case Series::Target: {
            const size_t n = std::min(static_cast<size_t>(state.targetCount), state.targetAsRead.size());
            state.targetValues.assign(state.targetAsRead.begin(),
                                      state.targetAsRead.begin() + static_cast<std::ptrdiff_t>(n));
            DrawTarget(state, view);
            break;
        }
        case Series::None: break;
    }
}

// Does not require anything to be loaded. A mean step of 0.002 gives HF = 0.5 / 0.002 = 250, and a
// negative step gives the same band through fabs.
void SelectSeries(WorkingState& state, View& view) {
    const Series chosen = ChosenSeries(view);
    if (chosen == Series::None) return;
    const bool loaded = chosen == Series::Data ? state.DataLoaded() : state.TargetLoaded();
    const long double step = chosen == Series::Data ? state.dataMeanStep : state.targetMeanStep;
    // Without a series (or a usable step) the band is that of a unit step.
    const bool usable = loaded && std::isfinite(step) && step != 0;
    state.filterLow = 0;
    state.filterHigh = usable ? RoundTo4(std::fabs(0.5L / step)) : 0.5L;
    view.SetText(Control::FilterLow, "0");
    view.SetText(Control::FilterHigh, FormatGeneral(state.filterHigh));
}

}  // namespace lumbo
