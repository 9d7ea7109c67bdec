#pragma once
// The lines that sum a posterior up, as the command line prints them on
// standard error and the posterior dialog shows them: the hyperparameters
// found, the calibration, the mean 95 % width and a suggested tie point.
#include <string>
#include <vector>

#include "posterior/posterior_model.h"

namespace lumbo {

// "Hyperparameters (maximum marginal likelihood over N tries): ...",
// "Calibration: ...", "Mean 95 % width: W UNIT over N data samples" and,
// where there is one, "Suggested tie point: depth D (95 % interval W wide)".
// `interval` is the data resampling interval the search's coarsening counts
// in.
std::vector<std::string> PosteriorSummaryLines(const posterior::PosteriorModel& m, const std::string& unit,
                                               long double interval);

}  // namespace lumbo
