#pragma once
// The stochastic back-trace: paths drawn backwards from the last target
// sample, each data sample's run chosen in exact proportion to the weight of
// every way of reaching it, so that every path comes out with its
// probability under the model. All paths go back through the columns
// together. Where the forward columns would not fit the memory given, only
// every K-th column is kept and each block of K columns is computed again
// from the one before it as the paths reach it.
#include <cstdint>
#include <functional>
#include <vector>

#include "posterior/forward_pass.h"

namespace lumbo::posterior {

struct PathDraw {
    int32_t paths = 0;
    int32_t samples = 0;  // data samples of the lattice
    // First target sample of data sample i's run on path m at [m * samples + i];
    // sample 0 starts at target sample 0, the last one at the last target sample.
    std::vector<int32_t> runStarts;
    double logWeight = 0;  // of the forward pass
    int32_t underflowColumn = -1;

    const int32_t* Path(int32_t m) const { return runStarts.data() + static_cast<size_t>(m) * samples; }
};

// How the forward columns are kept for the back-trace.
struct SamplerMemory {
    int32_t blockColumns = 0;  // columns computed again together; 0: every column kept from the pass
    int64_t bytes = 0;         // held at the peak, the paths included
};
SamplerMemory PlanSamplerMemory(const Lattice& lattice, int32_t paths, int64_t budgetBytes);

enum class SampleOutcome { Done, Stopped, Underflow };

// Draws `paths` paths. key names the draws (StreamKey of the seed and the
// interval). keepGoing (may be empty) is asked before each column of the
// passes. The same bits whatever the team's size and whatever the memory
// plan. With stopColumn > 0 the paths are drawn back to data sample
// stopColumn only (the run starts before it stay 0): enough for the ages
// from there down.
SampleOutcome SamplePaths(const Lattice& lattice, const RunLengthPrior& prior, EmissionModel emission,
                          int32_t paths, uint64_t key, const SamplerMemory& memory, ColumnTeam& team,
                          const std::function<bool(int32_t column)>& keepGoing, PathDraw& out,
                          int32_t stopColumn = 0);

}  // namespace lumbo::posterior
