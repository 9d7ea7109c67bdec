#pragma once
// How often the sampled paths of an interval cross the cells of its lattice,
// for a map over the cost matrix: a path crosses cell (j, i) when target
// sample j lies in data sample i's run. Counted in bins of rowStep x
// colStep cells (1 x 1 for every cell): a bin counts each path that crosses
// any of its cells once, so every count runs from 0 to the number of paths.
#include <cstdint>
#include <vector>

#include "posterior/interval_paths.h"

namespace lumbo::posterior {

struct PathDensity {
    int32_t row0 = 0, rows = 0, rowStep = 1;  // bins r cover target samples row0 + r rowStep ...
    int32_t col0 = 0, cols = 0, colStep = 1;  // bins c cover data samples col0 + c colStep ...
    std::vector<int32_t> counts;              // counts[r * cols + c]
    int32_t At(int32_t r, int32_t c) const { return counts[static_cast<size_t>(r) * cols + c]; }
};

// The bins of rows row0 ... row0 + rows rowStep - 1 and columns col0 ...
// col0 + cols colStep - 1 (cells beyond the lattice count nothing).
PathDensity CountPathCrossings(const IntervalPaths& paths, int32_t row0, int32_t rows, int32_t rowStep, int32_t col0,
                               int32_t cols, int32_t colStep);

}  // namespace lumbo::posterior
