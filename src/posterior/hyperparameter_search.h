#pragma once
// Choosing the hyperparameters from the data and the tie points alone: the
// maximum of the marginal likelihood (the forward pass's summed weight with
// the emission terms' normalisation) summed over the intervals, found on a
// grid and then refined, shared by all of them.
//
// The grid: scale 0.05 ... 1.6 and width 0.12 ... 1 (a factor of 2 apart,
// 24 pairs), carried on beyond an edge where the best lies there; then
// scale and width refined by factors of 2^(1/2) and 2^(1/4) around the best;
// then, where hiatuses are allowed, their probability from 0.001 to 0.1.
// About 32 passes (37 with hiatuses) over every interval, the pairs of one
// step side by side on the worker threads.
#include <cstdint>
#include <vector>

#include "posterior/hyperparameters.h"
#include "posterior/lattice.h"
#include "posterior/progress_meter.h"

namespace lumbo::posterior {

struct SearchPoint {
    Hyperparameters h;
    double logLikelihood = 0;  // minus infinity where a pass underflowed
};

struct SearchResult {
    Hyperparameters best;
    double logLikelihood = 0;
    bool found = false;  // false: every pass underflowed (or the search was cancelled)
    std::vector<SearchPoint> points;  // every pair tried, in the order tried
};

// Passes a search makes, for planning its work: the most it may make.
int32_t PlannedSearchPasses(bool hiatuses);

// Searches on the lattices given (all of them count), `workers` threads. The
// meter gets the work of every pass and may cancel.
SearchResult SearchHyperparameters(const std::vector<const Lattice*>& lattices, int32_t workers,
                                   ProgressMeter& meter);

}  // namespace lumbo::posterior
