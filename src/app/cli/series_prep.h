#pragma once
// The preprocessing options the commands share: "--detrend SERIES" and
// "--taner SERIES LF HF ROLL", applied as the "Pre-Process" page would
// apply them.
#include <string>
#include <vector>

#include "quality/model_loading.h"

namespace lumbo::cli {

// "Remove Linear Trend", "Taner Filter" and the "LF", "HF" and "Roll" texts
// for one series, as the engine's model loading applies them.
using SeriesPrep = SeriesSteps;

// "data" or "target" after the option at args[i]: 0 or 1 (the "Data" or
// "Target" item), advancing i onto it.
int TakeSeries(const std::vector<std::string>& args, size_t& i);

// Takes "--detrend SERIES" or "--taner SERIES LF HF ROLL" at args[i] into
// prep (data 0, target 1), advancing i onto its last word; false, with i
// unchanged, for any other word. Each may be given once per series.
bool TakeSeriesPrep(const std::vector<std::string>& args, size_t& i, SeriesPrep (&prep)[2]);

// Sets the "Pre-Process" controls for the series and presses "Process";
// false when it refused (its message already shown).
bool ApplySeriesPrep(WorkingState& state, View& view, int series, const SeriesPrep& prep);

}  // namespace lumbo::cli
