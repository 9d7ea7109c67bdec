#include "align/warping_path.h"

#include <limits>

#include "core/numbers.h"

namespace lumbo {

std::vector<int32_t> TraceRunStarts(const Matrix& d, int32_t nLocal, long double elasticity,
                                    bool allowHiatuses) {
    const int32_t nTarget = d.Rows();
    const int32_t nData = d.Cols();
    std::vector<int32_t> runStarts(nData > 0 ? nData : 0, 0);
    if (nData < 2 || nTarget < 1) return runStarts;

    int32_t i = nData - 1;
    int64_t count = 0;
    int64_t previousSpan = 0;
    int64_t lastStart = nTarget - 1;
    for (int32_t j = nTarget - 1; j >= 1; --j) {
        ++count;
        const double* previousRow = d[j - 1];
        bool place = previousRow[i - 1] <= previousRow[i] &&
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

std::vector<int32_t> MatchWithinRuns(const Matrix& cost, const std::vector<int32_t>& runStarts) {
    const int32_t nTarget = cost.Rows();
    const int32_t nData = static_cast<int32_t>(runStarts.size());
    std::vector<int32_t> matched(nData, 0);
    if (nData == 0) return matched;
    for (int32_t i = 1; i + 1 < nData; ++i) {
        int32_t best = runStarts[i];
        long double runMinimum = std::numeric_limits<long double>::infinity();
        for (int32_t j = runStarts[i]; j < runStarts[i + 1]; ++j) {
            const double c = cost[j][i];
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
