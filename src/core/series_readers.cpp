#include "core/series_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    if (!problem.empty()) throw InputError("File \"" + fileName + "\" holds " + problem);
}

SeriesStatistics MeasureForStandardising(const std::string& fileName, const SeriesFile& file) {
    const std::string problem = CannotStandardise(file.values);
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
    RequireTwoLines(fileName, file);
    if (!StrictlyIncreasing(file.positions)) {
        view.ShowMessageWithAdvice("Wrong data sampling!", PositionsOutOfOrder(file.positions));
        return false;
    }
    const SeriesStatistics stats = MeasureForStandardising(fileName, file);

    view.ReleaseRange(ChartId::Chart1);
    view.ClearSeries(SeriesId::Chart1LineSeries1);
    view.ClearSeries(SeriesId::Chart1LineSeries2);

    state.Data_T = std::move(file.positions);
    state.Data = std::move(file.values);
    state.N_Data = static_cast<int32_t>(state.Data.size());
    state.MeanV = stats.mean;
    state.StdV = stats.deviation;
    ApplyStandardisation(state.Data, stats);
    AddPoints(view, SeriesId::Chart1LineSeries1, state.Data_T, state.Data);

    const double meanStep = (state.Data_T[state.N_Data - 1] - state.Data_T[0]) / (state.N_Data - 1);
    state.XStep = meanStep;
    state.XStep_Original = state.XStep;
    view.SetText(Control::Edit3, FormatGeneral(RoundTo4(state.XStep)));

    state.FL = 0;
    state.FH = RoundTo4(std::fabs(0.5L / state.XStep_Original));
    view.SetText(Control::LabeledEdit2, FormatGeneral(state.FH));
    view.Repaint(ChartId::Chart1);

    state.Data_Original = state.Data;

    // The result table holds one row per data sample; a new series over a
    // loaded time model starts again from the tie points' mapping.
    // The current sub-model's grid is rebuilt from the new series as well.
    if (state.TimeModelLoaded()) {
        view.ClearSeries(SeriesId::Chart2LineSeries2);
        BuildInitialResult(state, view);
        const std::string gridProblem = ResampleOrEmpty(state, view);
        if (!gridProblem.empty()) view.ShowMessage(gridProblem);
    }
    return true;
}

bool ReadTarget(WorkingState& state, View& view, const std::string& fileName) {
    SeriesFile file;
    if (!LoadSeriesFile(view, fileName, file)) return false;
    RequireTwoLines(fileName, file);
    const std::string repeated = RepeatedPosition(file.positions);
    if (!repeated.empty()) throw InputError("File \"" + fileName + "\": " + repeated + "; a target needs distinct positions");
    const SeriesStatistics stats = MeasureForStandardising(fileName, file);

    view.ReleaseRange(ChartId::Chart2);
    view.ClearSeries(SeriesId::Chart2LineSeries1);
    view.ClearSeries(SeriesId::Chart2LineSeries2);

    state.TModel_I = 1;
    ShowSubModelDisplay(state, view);
    state.Target_T = std::move(file.positions);
    state.Target = std::move(file.values);
    state.N_Target = static_cast<int32_t>(state.Target.size());
    state.MeanV = stats.mean;
    state.StdV = stats.deviation;
    ApplyStandardisation(state.Target, stats);
    AddPoints(view, SeriesId::Chart2LineSeries1, state.Target_T, state.Target);

    state.Target_Original = state.Target;
    state.TStep_Original = (state.Target_T[state.N_Target - 1] - state.Target_T[0]) / (state.N_Target - 1);

    // Back on sub-model 1: its tie points and resampled data follow.
    if (state.TimeModelLoaded() && state.DataLoaded()) {
        ShowSubModelTiePoints(state, view);
        const std::string gridProblem = ResampleOrEmpty(state, view);
        if (!gridProblem.empty()) view.ShowMessage(gridProblem);
    }
    return true;
}

}  // namespace lumbo
