/*
 * Interpolates linearly in the result rows (column 0 depth, column 1 age), using them only when
 * there is exactly one row per data sample. AgeAtDepth binary-searches the depths, and DepthsAtAge
 * scans every interval for one containing the age.
 */
#include "quality/age_depth_lookup.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumbo {

namespace {

bool RowsReady(const WorkingState& state) {
    return state.dataCount >= 2 && state.result.Rows() == state.dataCount && state.result.Cols() >= 2;
}

// At either end exactly its own value.
double Between(double x0, double x1, double y0, double y1, double x) {
    // Equal ends return y0, which avoids a division by zero for a repeated abscissa.
    if (x == x0 || x1 == x0) return y0;
    if (x == x1) return y1;
    return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

}  // namespace

double AgeAtDepth(const WorkingState& state, double depth) {
    const double none = std::numeric_limits<double>::quiet_NaN();
    if (!RowsReady(state) || !std::isfinite(depth)) return none;
    const int32_t n = state.dataCount;
    if (depth < state.result[0][0] || depth > state.result[n - 1][0]) return none;
    // The first row deeper than the depth (rows are in depth order).
    int32_t lo = 0, hi = n - 1;
    // Keeps result[lo][0] <= depth <= result[hi][0]. For depths 0, 1, 2, 3, 4 and depth 2.5: mid 2
    // gives lo 2, then mid 3 gives hi 3.
    while (hi - lo > 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (state.result[mid][0] <= depth) lo = mid;
        else hi = mid;
    }
    return Between(state.result[lo][0], state.result[hi][0], state.result[lo][1], state.result[hi][1], depth);
}

std::vector<double> DepthsAtAge(const WorkingState& state, double age) {
    std::vector<double> depths;
    if (!RowsReady(state) || !std::isfinite(age)) return depths;
    const auto add = [&depths](double depth) {
        // A row shared by two intervals that both reach the age is added only once.
        if (depths.empty() || depths.back() != depth) depths.push_back(depth);
    };
    for (int32_t r = 1; r < state.dataCount; ++r) {
        const double d0 = state.result[r - 1][0], d1 = state.result[r][0];
        const double a0 = state.result[r - 1][1], a1 = state.result[r][1];
        if (!(std::min(a0, a1) <= age && age <= std::max(a0, a1))) continue;
        // A flat interval at this age gives both of its ends.
        if (a0 == a1) {
            add(d0);
            add(d1);
        } else {
            add(Between(a0, a1, d0, d1, age));
        }
    }
    return depths;
}

}  // namespace lumbo
