#pragma once
// The time model (tie points between the data axis and the target axis) and
// the resampling of the current sub-model's data onto its regular grid.
#include <string>

#include "core/series_file.h"
#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

// Reads the tie points, makes one default settings record per sub-model,
// sets the default rate limits from the mean rate, builds the result table
// from the tie points' linear mapping and resamples sub-model 1.
//
// Needs data and target ("Import Data and Target first!" otherwise). The
// file is read and checked whole before anything changes: fewer than two tie
// points, data-axis positions that do not increase, two consecutive tie
// points (or the first and the last) at the same target-axis position are
// refused with InputError. A
// "Data resampling interval" that gives no grid does not stop the load: the
// sub-model's grid is left empty and the reason shown as a message. Returns
// false after a file-handling error or the message about missing series.
bool ReadTimeModel(WorkingState& state, View& view, const std::string& fileName);

// The record every sub-model starts with when a time model is loaded: Min
// and Max Sed. Rate the whole model's mean rate (first tie point to last)
// / 5 and x 10, to 4 significant digits; window 1, Euclide, elasticity 100,
// no hiatuses.
SubModelSettings DefaultSettingsRecord(double firstDepth, double lastDepth, double firstTime, double lastTime);

// ReadTimeModel for tie points already read (by the table import, for one):
// the same checks, messages and effects, with `source` standing for the file
// name in the messages.
bool LoadTimeModelSeries(WorkingState& state, View& view, SeriesFile tiePoints, const std::string& source);

// Rebuilds gridDepths, gridData (and the size of gridTimes) for sub-model currentSubModel
// from the "Data resampling interval" edit. Throws InputError, before any
// array changes, when the interval is not a number, not greater than 0, or
// so small that the grid would not fit a 32-bit count.
void ResampleSubModel(WorkingState& state, View& view);
// The same at an interval given as a number (messages name it as FormatGeneral
// writes it).
void ResampleSubModel(WorkingState& state, View& view, long double interval);

// The regular data grid of one sub-model: the interval and the point count.
struct DataGrid {
    long double step = 0;
    int32_t count = 0;
};

// ResampleSubModel in two halves, for a command that must know the grid can be
// built before it changes anything: the plan of sub-model k's grid from the
// "Data resampling interval" edit (throws as ResampleSubModel does, changing
// nothing), then the current sub-model's grid built from a plan.
DataGrid PlanSubModelGrid(const WorkingState& state, const View& view, int32_t k);
DataGrid PlanSubModelGrid(const WorkingState& state, long double interval, int32_t k);
void FillDataGrid(WorkingState& state, View& view, const DataGrid& grid);

// ResampleSubModel for a command that must go on when the interval gives no grid:
// the sub-model's grid is then left empty (gridCount = 0) and the reason is
// returned; an empty text when the grid was built.
std::string ResampleOrEmpty(WorkingState& state, View& view);

// Result table from the tie points: dataCount rows of depth, mapped time, data
// value and target value there; draws the data on the target axis.
void BuildInitialResult(WorkingState& state, View& view);

// Clears the time-model chart's tie-point series and adds the two tie points
// that bound the current sub-model.
void ShowSubModelTiePoints(const WorkingState& state, View& view);

}  // namespace lumbo
