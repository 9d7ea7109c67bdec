#pragma once
// The age posterior of a time model: every interval asked for sampled under
// hyperparameters chosen from the data and tie points, its intervals
// calibrated by leaving interior tie points out, read as ages and rates at
// every data sample. A long job: it reports its progress and can be
// cancelled; the same request and seed give the same numbers whatever the
// number of threads.
//
// For a window that shows it: the per-sample quantiles (samples), a few
// whole paths (DrawnPaths in posterior_samples.h: paths are drawn
// independently, so any K of them are a fair choice), how often the paths
// cross each cell of an interval's lattice (path_density.h) and the
// suggested tie point.
#include <cstdint>
#include <string>
#include <vector>

#include "core/working_state.h"
#include "posterior/calibration.h"
#include "posterior/hyperparameter_search.h"
#include "posterior/interval_paths.h"
#include "posterior/lattice.h"
#include "posterior/progress_meter.h"
#include "posterior/quantiles.h"

namespace lumbo::posterior {

// One interval between two tie points with the settings it is sampled with.
struct IntervalRequest {
    int32_t firstTie = 0, lastTie = 1;  // tie points, from 0
    RunSettings settings;
    std::string refusal;  // not empty: the settings could not be read; the interval is not sampled
};

struct PosteriorRequest {
    // The sub-models to sample, in depth order (firstTie + 1 is the
    // sub-model's number).
    std::vector<IntervalRequest> intervals;
    // For the calibration: the interval around each interior tie point that
    // is left out (lastTie = firstTie + 2; the tie point firstTie + 1 is
    // left out). Empty: the intervals stay raw.
    std::vector<IntervalRequest> folds;
    // False: the intervals only choose the hyperparameters; only the folds
    // are sampled (a check of the calibration).
    bool sampleIntervals = true;
    int32_t paths = 1000;
    uint64_t seed = 1;
    int32_t workers = 0;  // threads; 0 for every core
    // Steps (cells times run lengths) the hyperparameter search may take on
    // the lattices themselves; beyond it, it works on the data resampled at
    // a multiple of the interval (about 1 s of one core per 4e9).
    double searchWork = 4e9;
    // The bytes of the tables the caller will write from the model (built in
    // memory before they are written), counted in the memory estimate.
    double outputBytes = 0;
};

struct IntervalResult {
    int32_t subModel = 0;  // firstTie + 1
    bool sampled = false;
    std::string refusal;  // why it was not sampled (the run's message, an underflow, ...)
    IntervalPaths paths;
    double logLikelihood = 0;
};

struct SamplePosterior {
    int32_t row = 0;  // the data sample (result table row)
    double depth = 0;
    int32_t interval = 0;  // index into PosteriorModel::intervals
    GridPosition at;
    FiveQuantiles age;     // calibrated
    FiveQuantiles rawAge;  // as sampled
    FiveQuantiles rate;    // as sampled (the calibration is of ages)
};

struct SuggestedTie {
    bool any = false;
    int32_t row = 0;
    double depth = 0;
    double width = 0;  // of the calibrated 95 % interval there
};

enum class PosteriorStatus {
    Done,            // at least one interval sampled
    Cancelled,
    Underflow,       // no hyperparameters gave any path a weight a double can hold
    NothingSampled,  // every interval was refused
};

struct PosteriorModel {
    PosteriorStatus status = PosteriorStatus::NothingSampled;
    std::string problem;  // what went wrong when status is not Done
    Hyperparameters hyperparameters;
    bool hiatuses = false;          // some interval allows them
    int32_t searchCoarsening = 1;   // the search's data grid: this many data resampling intervals
    SearchResult search;
    Calibration calibration;
    std::vector<IntervalResult> intervals;
    std::vector<SamplePosterior> samples;  // data samples in sampled intervals, in depth order
    SuggestedTie suggestion;
    double meanWidth95 = 0;  // of the calibrated intervals, over the samples
    int32_t paths = 0;
};

// The memory a posterior takes at its peak, found from the plans of its
// lattices before any is built or sampled.
struct PosteriorEstimate {
    double cells = 0;          // open cells of the lattices sampled (intervals and folds)
    int64_t dataSamples = 0;   // their data grid samples, over which every path runs
    double latticeBytes = 0;   // the lattices, kept while the model is sampled
    double pathBytes = 0;      // the paths drawn, kept for the ages
    double samplerBytes = 0;   // the forward columns of the lattices sampled side by side
    double outputBytes = 0;    // the tables to be written
    double Bytes() const { return latticeBytes + pathBytes + samplerBytes + outputBytes; }
    // "about 4.6 GB (lattices 0.1 GB over 3.2e+08 cells; paths 1.9 GB:
    // 1000000 paths over 480 data samples; sampling 0.5 GB; tables 2.1 GB)"
    std::string Describe(int32_t paths) const;
};
PosteriorEstimate EstimatePosterior(const WorkingState& state, const PosteriorRequest& request);

// "12 MB", "4.6 GB".
std::string FormatBytes(double bytes);

// Throws LumboError, with the estimate and what to change, before anything
// is built when the estimate exceeds the memory this process may take
// (core/memory_guard.h); lattices too large to take on are refused one by
// one without being built. Cancelled through `progress`.
PosteriorModel RunPosterior(const WorkingState& state, const PosteriorRequest& request,
                            const PosteriorProgress& progress = {});

}  // namespace lumbo::posterior
