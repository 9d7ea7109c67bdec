#pragma once
// Loading the data series and the target series.
#include <string>

#include "core/series_file.h"
#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

// Reads the data file: positions into dataDepths, standardised values into Data
// and dataAsRead, mean step into dataStep and dataMeanStep, the rounded
// mean step into "Data resampling interval", the default filter band into
// filterLow/filterHigh and "HF"; draws the "Data" chart.
//
// The file is read whole before anything changes. Returns false, with the
// working state untouched, after a file-handling error (reported as one line
// on standard output) or "Wrong data sampling!". Throws InputError for a file
// whose content cannot be taken (a bad line, fewer than two lines, all values
// equal). When a time model is loaded, the result table is rebuilt from the
// tie points for the new series so that it keeps one row per data sample.
bool ReadData(WorkingState& state, View& view, const std::string& fileName);

// Reads the target file into targetTimes, Target and targetAsRead, its mean
// step into targetMeanStep; returns to sub-model 1; draws the "Data and
// Target" chart. Same failure rules as ReadData; repeated positions are
// refused.
bool ReadTarget(WorkingState& state, View& view, const std::string& fileName);

// ReadData and ReadTarget for a series already read (by the table import,
// for one): the same checks, messages and effects, with `source` standing
// for the file name in the messages. "Wrong data sampling!" returns false.
bool LoadDataSeries(WorkingState& state, View& view, SeriesFile series, const std::string& source);
bool LoadTargetSeries(WorkingState& state, View& view, SeriesFile series, const std::string& source);

// The line written to standard output when a file cannot be opened or read.
std::string FileHandlingErrorLine(const std::string& details);

}  // namespace lumbo
