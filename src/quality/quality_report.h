#pragma once
// The words and figures the reports of the leave-one-out check and the
// settings sweep are made of, shared by every place that shows them (the
// command line's tables and files, the windows' dialogs), so that both say
// the same thing in the same way.
#include <cstdint>
#include <string>
#include <vector>

#include "quality/leave_one_out.h"
#include "quality/recommendation.h"
#include "quality/sweep.h"

namespace lumbo {

// A figure for a report: four significant digits, no exponent from 1000 to
// 10^6, "n/a" for not-a-number.
std::string ReportFigure(double value);

// The leave-one-out table's columns: the dropped tie point (counted from 1),
// its depth and age, the age the alignment gave there and its error, the
// linear age and its error.
inline constexpr const char* kFoldColumns[7] = {"Tie",         "Depth",      "Age",         "Lumbo_Age",
                                                 "Lumbo_Error", "Linear_Age", "Linear_Error"};

// A fold's row under those columns ("refused" and "-" for the alignment of a
// refused fold).
std::vector<std::string> FoldRow(const Fold& fold);

// "Leave-one-out: Lumbo RMS 17.49 kyr, linear RMS 19.95 kyr over 21 folds".
std::string LeaveOneOutLine(const LeaveOneOut& check, const std::string& unit);

// A sweep setting's rate band: "default", "0.5-2" (each sub-model's own mean
// rate) or "whole:0.5-2" (the whole model's), as the grid writes it.
std::string SweepBandText(const SettingsOverrides& settings);

// "band 0.5-2, window 5, correlation, elasticity 100, hiatuses off".
std::string SweepSettingLabel(const SettingsOverrides& settings);

// Sub-models of a whole-model run with the finding (a warning or a note).
int32_t SubModelsWith(const ModelRun& run, RunWarning finding);

// Whether setting s (an index into the sweep's settings) is in the median.
bool InMedian(const Recommendation& recommendation, size_t s);

// Folds of a setting's check that were refused.
int32_t RefusedFolds(const LeaveOneOut& check);

// "pile-up in 2 sub-model(s); 1 fold(s) refused"; empty when not flagged.
std::string FlagText(const SettingResult& result);

// The sweep's table as comma-separated values: a header, then one row per
// setting with its leave-one-out RMS, linear's, the diagnostics counted over
// its sub-models, whether it was flagged and why, and whether it is in the
// recommendation's median.
std::string SweepTableCsv(const SweepResult& sweep, const Recommendation& recommendation);

}  // namespace lumbo
