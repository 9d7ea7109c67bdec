#pragma once
// Tracing the warping path back from the end of the sub-model and placing
// every data sample at its best target sample.
#include <cstdint>
#include <vector>

#include "core/matrix.h"

namespace lumbo {

// First target sample of the run of each data sample. Going back from the
// last target sample, data sample i starts at j when
//   A: D[j-1][i-1] <= D[j-1][i] and count > trunc(previous span / E), or
//   B: hiatuses are not allowed and count > nLocal, or
//   C: count >= trunc(previous span * E).
// Samples not placed when the trace reaches j = 1 keep run start 0; the first
// and last samples start at 0 and nTarget - 1.
std::vector<int32_t> TraceRunStarts(const Matrix& d, int32_t nLocal, long double elasticity,
                                    bool allowHiatuses);

// Matched target sample of each data sample: within its run, the sample of
// smallest local cost, the later one on ties; the ends are fixed to 0 and
// nTarget - 1.
std::vector<int32_t> MatchWithinRuns(const Matrix& cost, const std::vector<int32_t>& runStarts);

}  // namespace lumbo
