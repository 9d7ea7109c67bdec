#pragma once
// Tracing the warping path back from the end of the sub-model and placing
// every data sample at its best target sample.
#include <cstdint>
#include <limits>
#include <vector>

#include "align/trace_bits.h"
#include "core/matrix.h"
#include "core/numbers.h"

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
// The same from the trace bits of a lean run (D[j][i-1] <= D[j][i] per cell).
std::vector<int32_t> TraceRunStarts(const TraceBits& bits, int32_t nTarget, int32_t nData, int32_t nLocal,
                                    long double elasticity, bool allowHiatuses);

// Matched target sample of each data sample: within its run, the sample of
// smallest local cost, the later one on ties; the ends are fixed to 0 and
// nTarget - 1.
std::vector<int32_t> MatchWithinRuns(const Matrix& cost, const std::vector<int32_t>& runStarts);

// The trace over any source of rule A's comparison: arrives(j, i) is
// D[j][i-1] <= D[j][i].
template <typename Arrives>
std::vector<int32_t> TraceRunStartsWith(int32_t nTarget, int32_t nData, int32_t nLocal, long double elasticity,
                                        bool allowHiatuses, Arrives arrives) {
    std::vector<int32_t> runStarts(nData > 0 ? nData : 0, 0);
    if (nData < 2 || nTarget < 1) return runStarts;

    int32_t i = nData - 1;
    int64_t count = 0;
    int64_t previousSpan = 0;
    int64_t lastStart = nTarget - 1;
    for (int32_t j = nTarget - 1; j >= 1; --j) {
        ++count;
        bool place = arrives(j - 1, i) &&
                     count > TruncToInt64(static_cast<long double>(previousSpan) / elasticity);
        if (!place) place = !allowHiatuses && count > nLocal;
        if (!place) place = count >= TruncToInt64(static_cast<long double>(previousSpan) * elasticity);
        if (place) {
            runStarts[i] = j;
            if (i == 1) break;
            --i;
            count = 0;
            previousSpan = lastStart - j + 1;
            lastStart = j;
        }
    }
    runStarts[0] = 0;
    runStarts[nData - 1] = nTarget - 1;
    return runStarts;
}

// Placing within runs over any source of local costs: cost(j, i) is the
// banded Cost[j][i].
template <typename CostAt>
std::vector<int32_t> MatchWithinRunsWith(int32_t nTarget, const std::vector<int32_t>& runStarts, CostAt cost) {
    const int32_t nData = static_cast<int32_t>(runStarts.size());
    std::vector<int32_t> matched(nData, 0);
    if (nData == 0) return matched;
    for (int32_t i = 1; i + 1 < nData; ++i) {
        int32_t best = runStarts[i];
        long double runMinimum = std::numeric_limits<long double>::infinity();
        for (int32_t j = runStarts[i]; j < runStarts[i + 1]; ++j) {
            const double c = cost(j, i);
            if (runMinimum >= c) {
                runMinimum = c;
                best = j;
            }
        }
        matched[i] = best;
    }
    matched[0] = 0;
    matched[nData - 1] = nTarget - 1;
    return matched;
}

}  // namespace lumbo
