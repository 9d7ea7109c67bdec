/*
 * Loads a time model and resamples the current sub-model. LoadTimeModelSeries checks the tie
 * points as a whole and then replaces them. It gives every sub-model the default settings record,
 * sets the rate limits from the mean rate, resamples sub-model 1 and builds the result table;
 * ReadTimeModel reads the file first. Resampling is split into a plan, which throws before any
 * change, and FillDataGrid, which writes the grid arrays. depthInterpolant is shared: FillDataGrid
 * builds it on the data and BuildInitialResult on the tie points, so whichever runs last decides
 * what it holds.
 */
#include "core/time_model.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "core/controls.h"
#include "core/errors.h"
#include "core/memory_guard.h"
#include "core/numbers.h"
#include "core/series_checks.h"
#include "core/series_file.h"
#include "core/series_readers.h"

namespace lumbo {
namespace {

// The grid from `start` to `end` at `step`; `shown` is the interval as the
// user gave it, for the messages.
DataGrid PlanDataGrid(long double step, const std::string& shown, double start, double end) {
    DataGrid grid;
    grid.step = step;
    // Written as !(step > 0), so a NaN interval is refused as well as a zero or negative one.
    if (!(grid.step > 0)) {
        throw InputError("Data resampling interval: \"" + shown + "\" must be greater than 0");
    }
    // Example: start 10, end 12.5 and step 1 give 2.5, so trunc 2 + 1 = 3 points at 10, 11 and 12;
    // FillDataGrid then moves the last of them to 12.5.
    const long double quotient = static_cast<long double>(end - start) / grid.step;
    // trunc(quotient) + 1 points: none at all when the sub-model ends a whole
    // step or more before it starts.
    if (!(quotient > -1)) {
        throw InputError("The sub-model from " + FormatGeneral(start) + " to " + FormatGeneral(end) +
                         " gives no data grid: it ends before it starts");
    }
    // Keeps trunc(quotient) + 1 below INT32_MAX, so the int32_t count cannot overflow; a NaN
    // quotient has already failed the test above.
    if (!(quotient < static_cast<long double>(INT32_MAX) - 1)) {
        throw InputError("Data resampling interval: \"" + shown + "\" is too small for the sub-model from " +
                         FormatGeneral(start) + " to " + FormatGeneral(end) +
                         ": the grid would exceed 2147483647 points");
    }
    grid.count = static_cast<int32_t>(TruncToInt64(quotient) + 1);
    // Room for three double arrays of count entries each (depths, data and times), at 8 bytes an
    // entry.
    EnsureMemoryFor(3.0L * 8.0L * grid.count, "the resampled data of this sub-model");
    return grid;
}

void CheckTiePoints(const std::string& fileName, const SeriesFile& file) {
    // Refuses the whole file before LoadTimeModelSeries changes anything; the file name is put in
    // front of the reason.
    const std::string problem = TiePointProblem(file.positions, file.values, "line");
    if (!problem.empty()) throw InputError("Time model \"" + fileName + "\": " + problem);
}

}  // namespace

DataGrid PlanSubModelGrid(const WorkingState& state, const View& view, int32_t k) {
    // k counts from 1: sub-model k spans tieDepths[k - 1] to tieDepths[k].
    return PlanDataGrid(ReadNumberControl(view, Control::DataInterval), view.Text(Control::DataInterval),
                        state.tieDepths[k - 1], state.tieDepths[k]);
}

DataGrid PlanSubModelGrid(const WorkingState& state, long double interval, int32_t k) {
    return PlanDataGrid(interval, FormatGeneral(interval), state.tieDepths[k - 1], state.tieDepths[k]);
}

void FillDataGrid(WorkingState& state, View& view, const DataGrid& grid) {
    // Builds the grid of the current sub-model whatever k the plan was made for, so the plan must
    // be made for currentSubModel.
    const int32_t i = state.currentSubModel;
    state.dataStep = grid.step;
    state.gridCount = grid.count;
    state.gridData.assign(state.gridCount, 0.0);
    state.gridDepths.assign(state.gridCount, 0.0);
    state.gridTimes.assign(state.gridCount, 0.0);
    const long double start = state.tieDepths[i - 1];
    for (int32_t j = 0; j < state.gridCount; ++j) {
        // Each depth is computed from the start in long double rather than by repeated addition,
        // so rounding errors do not build up along the grid.
        state.gridDepths[j] = static_cast<double>(start + static_cast<long double>(j) * state.dataStep);
    }
    // Pins the last point to the sub-model's end, which corrects rounding and, when the interval
    // does not divide the span, changes the last step (12 becomes 12.5 in the example above).
    state.gridDepths[state.gridCount - 1] = state.tieDepths[i];

    // Rebuilt on the data each time, because BuildInitialResult leaves it built on the tie points.
    state.depthInterpolant.Build(state.dataDepths, state.dataValues);
    view.ClearSeries(SeriesId::ResampledData);
    for (int32_t j = 0; j < state.gridCount; ++j) {
        state.gridData[j] = state.depthInterpolant.Calc(state.gridDepths[j]);
        view.AddPoint(SeriesId::ResampledData, state.gridDepths[j], state.gridData[j]);
    }
}

void ShowSubModelTiePoints(const WorkingState& state, View& view) {
    // Needs 1 <= currentSubModel <= tiePointCount - 1, so that both s - 1 and s index tie points.
    const int32_t s = state.currentSubModel;
    view.ClearSeries(SeriesId::SubModelTiePoints);
    view.AddPoint(SeriesId::SubModelTiePoints, state.tieDepths[s - 1], state.tieTimes[s - 1]);
    view.AddPoint(SeriesId::SubModelTiePoints, state.tieDepths[s], state.tieTimes[s]);
}

std::string ResampleOrEmpty(WorkingState& state, View& view) {
    try {
        ResampleSubModel(state, view);
        return {};
    } catch (const LumboError& e) {
        state.gridData.clear();
        state.gridDepths.clear();
        state.gridTimes.clear();
        state.gridCount = 0;
        view.ClearSeries(SeriesId::ResampledData);
        return e.what();
    }
}

void ResampleSubModel(WorkingState& state, View& view) {
    FillDataGrid(state, view, PlanSubModelGrid(state, view, state.currentSubModel));
}

void ResampleSubModel(WorkingState& state, View& view, long double interval) {
    FillDataGrid(state, view, PlanSubModelGrid(state, interval, state.currentSubModel));
}

void BuildInitialResult(WorkingState& state, View& view) {
    // Column 0 holds the depth, 1 the time the tie points map it to, 2 the data value and 3 the
    // target value at that time.
    state.result.Resize(state.dataCount, 4);
    state.depthInterpolant.Build(state.tieDepths, state.tieTimes);
    state.targetInterpolant.Build(state.targetTimes, state.targetValues);
    for (int32_t k = 0; k < state.dataCount; ++k) {
        double* row = state.result[k];
        row[0] = state.dataDepths[k];
        row[1] = state.depthInterpolant.Calc(state.dataDepths[k]);
        row[2] = state.dataValues[k];
        row[3] = state.targetInterpolant.Calc(row[1]);
        // Appends to DataOnTargetAxis without clearing it, so callers clear that series first.
        view.AddPoint(SeriesId::DataOnTargetAxis, row[1], state.dataValues[k]);
    }
}

SubModelSettings DefaultSettingsRecord(double firstDepth, double lastDepth, double firstTime, double lastTime) {
    // Example: depths 0 to 200 over times 0 to 5000 give a mean rate of 0.04, so min 0.008 and max
    // 0.4. The tie-point check keeps the first and the last ages apart, so this division is not by
    // zero.
    const double meanRate = (lastDepth - firstDepth) / (lastTime - firstTime);
    SubModelSettings record;
    record.minRate = RoundTo4(meanRate / 5);
    record.maxRate = RoundTo4(meanRate * 10);
    return record;
}

bool ReadTimeModel(WorkingState& state, View& view, const std::string& fileName) {
    if (!state.DataLoaded() || !state.TargetLoaded()) {
        view.ShowMessage("Import Data and Target first!");
        return false;
    }
    SeriesFile file;
    try {
        file = ReadSeriesFile(fileName);
    } catch (const FileError& e) {
        // A read failure goes to the console rather than to a message and leaves the state
        // untouched.
        view.WriteConsoleLine(FileHandlingErrorLine(e.what()));
        return false;
    }
    return LoadTimeModelSeries(state, view, std::move(file), fileName);
}

bool LoadTimeModelSeries(WorkingState& state, View& view, SeriesFile file, const std::string& fileName) {
    // The check is repeated here, because other callers reach this function without going through
    // ReadTimeModel.
    if (!state.DataLoaded() || !state.TargetLoaded()) {
        view.ShowMessage("Import Data and Target first!");
        return false;
    }
    CheckTiePoints(fileName, file);

    view.ClearSeries(SeriesId::AgeDepthPoints);
    view.ClearSeries(SeriesId::SubModelTiePoints);
    state.tiePointCount = static_cast<int32_t>(file.Count());
    state.tieDepths = std::move(file.positions);
    state.tieTimes = std::move(file.values);
    view.SetEnabled(Control::PreviousButton, false);
    // Sub-model 1 becomes current, so Previous is off; Next is on only when there is more than one
    // sub-model.
    view.SetEnabled(Control::NextButton, state.tiePointCount > 2);
    AddPoints(view, SeriesId::AgeDepthPoints, state.tieDepths, state.tieTimes);

    // Sized before the display and the resampling so that every sub-model has a record; the
    // default values are written in after the resample.
    state.subModelSettings.assign(state.tiePointCount - 1, SubModelSettings{});

    view.ClearSeries(SeriesId::SedimentationRate);
    for (int32_t k = 1; k < state.tiePointCount; ++k) {
        // Each sub-model's mean rate is drawn as a flat step over its age range; the check keeps
        // consecutive ages apart, so the division is not by zero.
        const double rate = (state.tieDepths[k] - state.tieDepths[k - 1]) / (state.tieTimes[k] - state.tieTimes[k - 1]);
        view.AddPoint(SeriesId::SedimentationRate, state.tieTimes[k - 1], rate);
        view.AddPoint(SeriesId::SedimentationRate, state.tieTimes[k], rate);
    }

    const int32_t last = state.tiePointCount - 1;
    const SubModelSettings defaults =
        DefaultSettingsRecord(state.tieDepths[0], state.tieDepths[last], state.tieTimes[0], state.tieTimes[last]);
    state.minRate = defaults.minRate;
    state.maxRate = defaults.maxRate;
    view.SetText(Control::MinRate, FormatGeneral(defaults.minRate));
    view.SetText(Control::MaxRate, FormatGeneral(defaults.maxRate));

    state.currentSubModel = 1;
    ShowSubModelDisplay(state, view);
    // A bad interval only empties the grid here; its message is held back until the load has
    // finished.
    const std::string gridProblem = ResampleOrEmpty(state, view);

    for (SubModelSettings& record : state.subModelSettings) record = defaults;

    view.ClearSeries(SeriesId::DataOnTargetAxis);
    BuildInitialResult(state, view);
    ShowSubModelTiePoints(state, view);
    // Counts the load, so a tie-point history that compares load counts starts afresh, even when
    // the same file is loaded again.
    ++state.loads;
    if (!gridProblem.empty()) view.ShowMessage(gridProblem);
    return true;
}

}  // namespace lumbo
