#pragma once
// Conditioning the data or the target before an alignment: linear trend
// removal, the Taner filter and standardisation (Process), the return to the
// series as read (BackToOriginal), and the choice of the series, which resets
// the filter band (SelectSeries). The series is the one chosen in the
// "Data"/"Target" selector; the settings come from the "Remove Linear Trend"
// and "Taner Filter" boxes and the "LF", "HF" and "Roll" fields.
#include <string>

#include "core/standardise.h"
#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

// Subtracts the least-squares straight line through (positions[i], values[i])
// from every value. Throws LumboError, changing nothing, for fewer than three
// samples, which give no fitted line.
void RemoveLinearTrend(const DoubleArray& positions, DoubleArray& values);

// The filter step on one series: roll-off = 10 raised to rollExponent by the
// power rule, the parameters checked (CheckTanerParameters), then a filtered
// copy of the values. Throws LumboError with the reason.
DoubleArray FilterSeries(const DoubleArray& values, double dt, double fl, double fh, long double rollExponent);

// Standardises the values; throws LumboError naming the series, changing
// nothing, when their spread is 0 or they are not all finite numbers.
SeriesStatistics StandardiseSeries(DoubleArray& values, const std::string& seriesName);

// "Process": trend removal and the filter on the chosen series, then both
// series standardised and redrawn and the current sub-model resampled.
// The series are worked on as copies and replaced only when every step has
// succeeded. filterLow and filterHigh take the "LF" and "HF" values when the filter is
// ticked, also when the filter step is then refused.
//
// Returns false after a message: the series not loaded ("Import Data, Target
// and Time Model first!"), or a refused filter step ("<reason>. Change filter
// parameters..."). Throws InputError for an "LF" or "HF" text that is not a
// number and LumboError for a trend removal without a line to fit or a series
// that cannot be standardised; in all of these the series keep their values.
// An error of the closing resampling propagates after the series have been
// replaced.
bool Process(WorkingState& state, View& view);

// Flips the sign of the chosen series (for a proxy that falls when the
// target rises), then standardises both series, redraws them and resamples
// the current sub-model, as Process does. Like Process it acts on the series
// as they stand; BackToOriginal undoes it. Returns false after the message
// "Import Data, Target and Time Model first!"; does nothing more when no
// series is chosen.
bool InvertSeries(WorkingState& state, View& view);

// "BackToOriginal": the chosen series takes its values as read again and is
// redrawn; for the data the current sub-model is resampled as well.
void BackToOriginal(WorkingState& state, View& view);

// The choice of the series: filterLow := 0 and filterHigh := the Nyquist frequency of the
// series' mean step as read, rounded to four decimals (0.5 when that series
// is not loaded), shown in "LF" and "HF". Nothing when no series is chosen.
void SelectSeries(WorkingState& state, View& view);

}  // namespace lumbo
