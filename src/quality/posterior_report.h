#pragma once
// What a posterior says about its ages against the tie points' linear ones,
// in the words every place that shows it uses (the command line's summary,
// the desktop's dialog, the Python module): which ages it gives, the
// leave-one-out figures behind that, and a warning where its median did
// worse than linear ages.
#include <string>

#include "posterior/posterior_model.h"

namespace lumbo {

// The ages the model gives (its median, written by -o): "the posterior
// median", "linear ages between the tie points" or "the posterior median
// drawn toward linear ages (0.6 of the median, 0.4 linear)".
std::string PosteriorAgesGiven(const posterior::Calibration& c);

// What the result file (-o) holds, for "Result (...) written to": "posterior
// median ages", "linear ages: the posterior median did worse at the left-out
// tie points" or "ages 0.6 of the way from linear ones to the posterior
// median".
std::string PosteriorResultLabel(const posterior::Calibration& c);

// "Leave-one-out: posterior median RMS 18.79 kyr, linear RMS 19.95 kyr (about
// 14.11 kyr on the model's intervals, half as long), ages given RMS 17.5 kyr
// over 21 fold(s); 95 % intervals held 19 (each calibrated on the other
// folds), interval score 61.2 kyr"; empty without folds.
std::string PosteriorLeaveOneOutLine(const posterior::Calibration& c, const std::string& unit);

// "Warning: at the left-out tie points the posterior median did worse than
// linear ages (RMS 30.1 against 22.4 kyr expected of linear ages on the
// model's intervals, 31.7 on the folds' twice as long, over 6 fold(s)); the
// ages given are linear ages between the tie points"; empty when it did not.
std::string PosteriorModelWarning(const posterior::Calibration& c, const std::string& unit);

}  // namespace lumbo
