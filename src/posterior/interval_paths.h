#pragma once
// The sampled paths of one interval read as ages and sedimentation rates:
// a path places data sample i at the time of the first target sample of its
// run, and a depth between two data samples at the time linearly between
// theirs.
#include <cstdint>
#include <vector>

#include "posterior/lattice.h"
#include "posterior/path_sampler.h"

namespace lumbo::posterior {

// A depth on a data grid: between samples g and g + 1, at fraction f of the way.
struct GridPosition {
    int32_t g = 0;
    double f = 0;
};
// Depths outside the grid are placed on its first or last step.
GridPosition PositionOnGrid(const std::vector<double>& depths, double depth);

struct IntervalPaths {
    int32_t firstTie = 0, lastTie = 0;  // tie points (from 0) at the interval's ends
    std::vector<double> depths;          // the data grid
    std::vector<double> times;           // the target grid
    int32_t nLocal = 0;
    PathDraw draw;
    SamplerMemory memory;

    int32_t Paths() const { return draw.paths; }
    // Time of data sample i on path m.
    double GridAge(int32_t m, int32_t i) const { return times[draw.Path(m)[i]]; }
    double AgeAt(int32_t m, GridPosition p) const;
    // Depth per unit of time over the grid step of p (infinite where two
    // samples share a time, which no path of the band does).
    double RateAt(int32_t m, GridPosition p) const;
};

}  // namespace lumbo::posterior
