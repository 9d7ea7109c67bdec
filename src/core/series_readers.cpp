#include "core/series_readers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/controls.h"
#include "core/errors.h"
#include "core/numbers.h"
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
    if (file.Count() < 2) {
        throw InputError("File \"" + fileName + "\" holds " + std::to_string(file.Count()) +
                         (file.Count() == 1 ? " line" : " lines") +
                         ": a series needs at least two samples");
    }
}

SeriesStatistics MeasureForStandardising(const std::string& fileName, const SeriesFile& file) {
    const SeriesStatistics stats = MeasureSeries(file.values);
    if (!CanStandardise(stats)) {
        throw InputError("File \"" + fileName +
                         "\": all values are equal, so the series cannot be standardised");
    }
    return stats;
}

// Smallest step between consecutive positions (+infinity for fewer than two).
long double SmallestStep(const std::vector<double>& positions) {
    long double smallest = std::numeric_limits<long double>::infinity();
    for (size_t i = 1; i < positions.size(); ++i) {
        const double step = positions[i] - positions[i - 1];
        if (step < smallest) smallest = step;
    }
    return smallest;
}

}  // namespace

std::string FileHandlingErrorLine(const std::string& details) {
    return "File handling error occurred. Details: " + details;
}

bool ReadData(WorkingState& state, View& view, const std::string& fileName) {
    SeriesFile file;
    if (!LoadSeriesFile(view, fileName, file)) return false;
    RequireTwoLines(fileName, file);
    if (!(SmallestStep(file.positions) > 0)) {
        view.ShowMessage("Wrong data sampling!");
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
    {
        std::vector<double> sorted = file.positions;
        std::sort(sorted.begin(), sorted.end());
        const auto repeated = std::adjacent_find(sorted.begin(), sorted.end());
        if (repeated != sorted.end()) {
            throw InputError("File \"" + fileName + "\": the position " + FormatGeneral(*repeated) +
                             " appears more than once; a target needs distinct positions");
        }
    }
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
