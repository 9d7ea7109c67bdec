/*
 * Loads the data series and the target series into WorkingState and draws them through the View.
 * ReadData and ReadTarget read the file with LoadSeriesFile, which turns a FileError into one
 * console line and a false result. LoadDataSeries and LoadTargetSeries then run every check (at
 * least two lines, order or repeats, values that can be standardised) before they touch the view
 * or the state. A refused series therefore changes nothing. Once the checks pass, the old chart
 * series are cleared, the values are standardised and drawn, and the derived steps are set. When a
 * time model exists, the result and the resampled grid are rebuilt as well. Each successful load
 * increments state.loads.
 */
#include "core/series_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/controls.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/series_checks.h"
#include "core/series_file.h"
#include "core/standardise.h"
#include "core/time_model.h"

namespace lumbo {
namespace {

// Reads a series file; a file-handling error becomes the standard-output line.
bool LoadSeriesFile(View& view, const std::string& fileName, SeriesFile& file) {
    // Only FileError is caught here. An InputError from a bad line passes on to the caller.
    try {
        file = ReadSeriesFile(fileName);
        return true;
    } catch (const FileError& e) {
        view.WriteConsoleLine(FileHandlingErrorLine(e.what()));
        return false;
    }
}

void RequireTwoLines(const std::string& fileName, const SeriesFile& file) {
    const std::string problem = TooFewSamples(file.Count(), "line");
    // TooFewSamples returns empty text for two or more lines, so only a file of zero or one line
    // throws.
    if (!problem.empty()) throw InputError("File \"" + fileName + "\" holds " + problem);
}

SeriesStatistics MeasureForStandardising(const std::string& fileName, const SeriesFile& file) {
    const std::string problem = CannotStandardise(file.values);
    // MeasureSeries itself refuses nothing, so constant or non-finite values must be stopped here,
    // before ApplyStandardisation divides by the deviation.
    if (!problem.empty()) throw InputError("File \"" + fileName + "\": " + problem);
    return MeasureSeries(file.values);
}

}  // namespace

std::string FileHandlingErrorLine(const std::string& details) {
    return "File handling error occurred. Details: " + details;
}

bool ReadData(WorkingState& state, View& view, const std::string& fileName) {
    SeriesFile file;
    if (!LoadSeriesFile(view, fileName, file)) return false;
    return LoadDataSeries(state, view, std::move(file), fileName);
}

bool LoadDataSeries(WorkingState& state, View& view, SeriesFile file, const std::string& fileName) {
    RequireTwoLines(fileName, file);
    // Unlike the other checks, bad ordering returns false with advice instead of throwing.
    if (!StrictlyIncreasing(file.positions)) {
        view.ShowMessageWithAdvice("Wrong data sampling!", PositionsOutOfOrder(file.positions));
        return false;
    }
    // The statistics come from the raw values, before the values are standardised.
    const SeriesStatistics stats = MeasureForStandardising(fileName, file);

    view.ReleaseRange(ChartId::DataChart);
    view.ClearSeries(SeriesId::DataSeries);
    view.ClearSeries(SeriesId::ResampledData);

    state.dataDepths = std::move(file.positions);
    state.dataValues = std::move(file.values);
    state.dataCount = static_cast<int32_t>(state.dataValues.size());
    // lastMean and lastDeviation are shared by both loaders and hold the statistics of whichever
    // series was loaded last.
    state.lastMean = stats.mean;
    state.lastDeviation = stats.deviation;
    ApplyStandardisation(state.dataValues, stats);
    AddPoints(view, SeriesId::DataSeries, state.dataDepths, state.dataValues);

    // RequireTwoLines guarantees at least two samples, so the divisor is never 0. Example:
    // positions 0, 2, 5, 9 give (9 - 0) / 3 = 3.
    const double meanStep = (state.dataDepths[state.dataCount - 1] - state.dataDepths[0]) / (state.dataCount - 1);
    state.dataStep = meanStep;
    state.dataMeanStep = state.dataStep;
    view.SetText(Control::DataInterval, FormatGeneral(RoundTo4(state.dataStep)));

    state.filterLow = 0;
    // The upper filter limit is half the reciprocal of the mean step, rounded with RoundTo4.
    // Example: a step of 0.25 gives 0.5 / 0.25 = 2.
    state.filterHigh = RoundTo4(std::fabs(0.5L / state.dataMeanStep));
    view.SetText(Control::FilterHigh, FormatGeneral(state.filterHigh));
    view.Repaint(ChartId::DataChart);

    // dataAsRead is copied after standardisation, so it holds standardised values, not the file's
    // values.
    state.dataAsRead = state.dataValues;

    // The result table holds one row per data sample; a new series over a
    // loaded time model starts again from the tie points' mapping.
    // The current sub-model's grid is rebuilt from the new series as well.
    if (state.TimeModelLoaded()) {
        view.ClearSeries(SeriesId::DataOnTargetAxis);
        BuildInitialResult(state, view);
        // A resampling problem is only shown; the load still counts as successful.
        const std::string gridProblem = ResampleOrEmpty(state, view);
        if (!gridProblem.empty()) view.ShowMessage(gridProblem);
    }
    ++state.loads;
    return true;
}

bool ReadTarget(WorkingState& state, View& view, const std::string& fileName) {
    SeriesFile file;
    if (!LoadSeriesFile(view, fileName, file)) return false;
    return LoadTargetSeries(state, view, std::move(file), fileName);
}

bool LoadTargetSeries(WorkingState& state, View& view, SeriesFile file, const std::string& fileName) {
    RequireTwoLines(fileName, file);
    // Target positions must be distinct but, unlike data positions, are not checked for order.
    const std::string repeated = RepeatedPosition(file.positions);
    if (!repeated.empty()) throw InputError("File \"" + fileName + "\": " + repeated + "; a target needs distinct positions");
    const SeriesStatistics stats = MeasureForStandardising(fileName, file);

    view.ReleaseRange(ChartId::DataTargetChart);
    view.ClearSeries(SeriesId::TargetSeries);
    view.ClearSeries(SeriesId::DataOnTargetAxis);

    // The sub-model is reset to 1 before the display is refreshed, so the display shows sub-model
    // 1.
    state.currentSubModel = 1;
    ShowSubModelDisplay(state, view);
    state.targetTimes = std::move(file.positions);
    state.targetValues = std::move(file.values);
    state.targetCount = static_cast<int32_t>(state.targetValues.size());
    state.lastMean = stats.mean;
    state.lastDeviation = stats.deviation;
    ApplyStandardisation(state.targetValues, stats);
    AddPoints(view, SeriesId::TargetSeries, state.targetTimes, state.targetValues);

    state.targetAsRead = state.targetValues;
    // Example: times 10, 20, 40 give (40 - 10) / 2 = 15.
    state.targetMeanStep = (state.targetTimes[state.targetCount - 1] - state.targetTimes[0]) / (state.targetCount - 1);

    // Back on sub-model 1: its tie points and resampled data follow.
    if (state.TimeModelLoaded() && state.DataLoaded()) {
        ShowSubModelTiePoints(state, view);
        const std::string gridProblem = ResampleOrEmpty(state, view);
        if (!gridProblem.empty()) view.ShowMessage(gridProblem);
    }
    ++state.loads;
    return true;
}

}  // namespace lumbo
