/*
 * Places a depth between two data samples and reads a path's age or rate there, interpolating
 * linearly between the target times of the two samples' run starts.
 */
#include "posterior/interval_paths.h"

#include <algorithm>

namespace lumbo::posterior {

GridPosition PositionOnGrid(const std::vector<double>& depths, double depth) {
    GridPosition p;
    const int32_t n = static_cast<int32_t>(depths.size());
    if (n < 2) return p;
    const auto above = std::upper_bound(depths.begin(), depths.end(), depth);
    // upper_bound finds the first deeper sample; clamping to 0 ... n - 2 puts outside depths on an
    // end step with f below 0 or above 1. Depths {0, 1, 2} at depth 2 give g = 1, f = 1.
    p.g = std::clamp(static_cast<int32_t>(above - depths.begin()) - 1, 0, n - 2);
    p.f = (depth - depths[p.g]) / (depths[p.g + 1] - depths[p.g]);
    return p;
}

double IntervalPaths::AgeAt(int32_t m, GridPosition p) const {
    const int32_t* path = draw.Path(m);
    const double a0 = times[path[p.g]];
    // Skipping path[g + 1] when f is 0 keeps a one-sample grid's position (g 0, f 0) from reading
    // past the path.
    if (p.f == 0) return a0;
    const double a1 = times[path[p.g + 1]];
    return a0 + p.f * (a1 - a0);
}

double IntervalPaths::RateAt(int32_t m, GridPosition p) const {
    const int32_t* path = draw.Path(m);
    return (depths[p.g + 1] - depths[p.g]) / (times[path[p.g + 1]] - times[path[p.g]]);
}

}  // namespace lumbo::posterior
