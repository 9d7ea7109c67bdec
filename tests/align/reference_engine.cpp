/*
 * Reference alignment of a data series onto a target series, built from two matrices indexed
 * [target j][data i]. LocalCosts fills cost, CloseBand sets every cell outside the allowed band to
 * +infinity, and Accumulate builds D from cost. TraceRunStarts then walks D back from the last
 * target sample to give each data sample a run start, and PlaceWithinRuns picks the cheapest
 * target sample inside each run. Align calls them in that order, and each step reads what the one
 * before it wrote. Sums run in long double and are stored as double.
 */
#include "align/reference_engine.h"

#include <cmath>
#include <limits>

#include "core/numbers.h"

namespace lumbo::reference {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr long double kInfExt = std::numeric_limits<long double>::infinity();

// Mean and sample standard deviation (divisor n - 1) of all n entries, in
// extended precision, two passes.
void MeanAndDeviation(const std::vector<double>& values, long double& mean, long double& deviation) {
    const size_t n = values.size();
    long double sum = 0;
    for (size_t k = 0; k < n; ++k) sum = sum + values[k];
    mean = sum / static_cast<long double>(n);
    long double squares = 0;
    for (size_t k = 0; k < n; ++k) {
        const long double d = values[k] - mean;
        squares = squares + d * d;
    }
    // A single entry would divide by zero here; the only caller passes W > 1 entries.
    deviation = std::sqrt(squares / static_cast<long double>(n - 1));
}

}  // namespace

bool LocalCosts(const std::vector<double>& data1, const std::vector<double>& target1, int32_t windowLength,
                const int32_t& costMethod, Matrix& cost, long double& minCost, long double& maxCost,
                const RowEvents& events) {
    const int32_t nTarget = static_cast<int32_t>(target1.size());
    const int32_t nData = static_cast<int32_t>(data1.size());
    // A negative window counts as 0: no samples are compared, so method 0 gives cost 0 and method
    // 1 leaves the cell as it was.
    const int32_t W = windowLength > 0 ? windowLength : 0;
    std::vector<double> first(W), second(W), third(W);

    maxCost = -kInfExt;
    minCost = kInfExt;
    for (int32_t j = 0; j < nTarget; ++j) {
        // The stop is asked once per target row, before any of its cells; rows already written
        // stay.
        if (!events.startRow()) return false;
        for (int32_t i = 0; i < nData; ++i) {
            // The buffers are cleared for every cell, so positions past either series end count as
            // zero, also in the means and deviations below.
            for (int32_t k = 0; k < W; ++k) first[k] = second[k] = third[k] = 0.0;
            if (costMethod == 0) {
                for (int32_t k = 0; k < W; ++k) {
                    // The target offset grows by nTarget/nData per data step and is truncated:
                    // with 201 target and 121 data samples, k = 3 gives 603/121 = 4.98, so offset
                    // 4.
                    const int64_t off = static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(k) * nTarget) /
                                                             static_cast<double>(nData));
                    if (j + off < nTarget && i + k < nData) first[k] = std::fabs(target1[j + off] - data1[i + k]);
                }
                long double squares = 0;
                for (int32_t k = 0; k < W; ++k) squares = squares + static_cast<long double>(first[k]) * first[k];
                // Euclidean norm of the absolute differences over the window.
                cost[j][i] = static_cast<double>(std::sqrt(squares));
            } else if (costMethod == 1) {
                for (int32_t k = 0; k < W; ++k) {
                    const int64_t off = static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(k) * nTarget) /
                                                             static_cast<double>(nData));
                    if (j + off < nTarget && i + k < nData) {
                        first[k] = target1[j + off] * data1[i + k];
                        second[k] = data1[i + k];
                        third[k] = target1[j + off];
                    }
                }
                if (W > 1) {
                    long double mx, sx, my, sy;
                    MeanAndDeviation(second, mx, sx);
                    MeanAndDeviation(third, my, sy);
                    // Correlation r over the W pairs; only a positive r is written, as -r, so a
                    // stronger correlation gives a lower cost. Otherwise, and for a flat window,
                    // the cell keeps what it held (zero after Align sizes it).
                    if (sx > 0 && sy > 0) {
                        long double sum = 0;
                        for (int32_t k = 0; k < W; ++k) sum = sum + first[k];
                        const float wMinus1 = static_cast<float>(W - 1);
                        const long double r = (sum - static_cast<long double>(W) * mx * my) / (wMinus1 * sx * sy);
                        if (r > 0) cost[j][i] = static_cast<double>(-r);
                    }
                }
            }
            // The extremes take every cell's value, including cells that method 1 left untouched.
            const double value = cost[j][i];
            if (value > maxCost) maxCost = value;
            if (value < minCost) minCost = value;
        }
        events.endRow();
    }
    return true;
}

void CloseBand(Matrix& cost, int32_t nLocal) {
    const int64_t nTarget = cost.Rows();
    const int64_t nData = cost.Cols();
    // With nLocal 2 the span is 3, the steepest slope allowed: cell (j 6, i 1) is closed because 6
    // >= 3 * 2.
    const int64_t span = static_cast<int64_t>(nLocal) + 1;
    for (int64_t j = 0; j < nTarget; ++j) {
        for (int64_t i = 0; i < nData; ++i) {
            // A cell is closed when data runs two or more ahead of target, when more data than
            // target samples remain, or when target runs more than span times data ahead, counted
            // from the start or from the end.
            if (i >= j + 2) cost[j][i] = kInf;
            if ((nData - 1 - i) > (nTarget - 1 - j)) cost[j][i] = kInf;
            if (j >= span * (i + 1)) cost[j][i] = kInf;
            if ((nTarget - 1 - j) > span * (nData - 1 - i)) cost[j][i] = kInf;
        }
    }
}

bool Accumulate(const Matrix& cost, int32_t nLocal, Matrix& d, std::vector<double>& dLocal, long double& minD,
                long double& maxD, const RowEvents& events) {
    const int32_t nTarget = cost.Rows();
    const int32_t nData = cost.Cols();

    // Column 0 accumulates down the first nLocal target rows and is infinite below them; row 0 is
    // infinite after cell 0, so every path starts at (0, 0).
    d[0][0] = cost[0][0];
    for (int32_t j = 1; j < nLocal && j < nTarget; ++j) d[j][0] = d[j - 1][0] + cost[j][0];
    for (int32_t j = nLocal > 0 ? nLocal : 0; j < nTarget; ++j) d[j][0] = kInf;
    for (int32_t i = 1; i < nData; ++i) d[0][i] = kInf;
    dLocal.assign(nLocal > 0 ? nLocal : 0, 0.0);
    maxD = -kInfExt;
    minD = kInfExt;

    for (int32_t j = 1; j < nTarget; ++j) {
        if (!events.startRow()) return false;
        for (int32_t i = 1; i < nData; ++i) {
            long double s = 0;
            // Candidate k steps diagonally from (j-k-1, i-1) and then covers target rows j-k..j at
            // data sample i. With nLocal 2 the candidates are d[j-1][i-1]+cost[j][i] and
            // d[j-2][i-1]+cost[j-1][i]+cost[j][i]. A candidate that would need a row above 0 is
            // infinite.
            for (int32_t k = 0; k < nLocal; ++k) {
                if (k < j) {
                    s = s + cost[j - k][i];
                    dLocal[k] = static_cast<double>(d[j - k - 1][i - 1] + s);
                } else {
                    dLocal[k] = kInf;
                }
            }
            double smallest = nLocal > 0 ? dLocal[0] : kInf;
            for (int32_t k = 1; k < nLocal; ++k) {
                if (dLocal[k] < smallest) smallest = dLocal[k];
            }
            d[j][i] = smallest;
            // dLocal is left all zero after each cell, so the caller's vector ends as nLocal
            // zeros.
            for (int32_t k = 0; k < nLocal; ++k) dLocal[k] = 0.0;
            // The extremes skip infinite cells and the boundary row and column.
            if (d[j][i] < kInf) {
                if (d[j][i] > maxD) maxD = d[j][i];
                if (d[j][i] < minD) minD = d[j][i];
            }
        }
        events.endRow();
    }
    return true;
}

std::vector<int32_t> TraceRunStarts(const Matrix& d, int32_t nLocal, long double elasticity, bool allowHiatuses) {
    const int32_t nTarget = d.Rows();
    const int32_t nData = d.Cols();
    std::vector<int32_t> runStart(nData, 0);
    int32_t i = nData - 1;
    int64_t count = 0;
    int64_t previousSpan = 0;
    int64_t lastStart = nTarget - 1;
    // One target row per step; count is the number of rows since the last placed start.
    for (int32_t j = nTarget - 1; j >= 1; --j) {
        count = count + 1;
        bool place = false;
        // A start is placed when the diagonal step is no worse and count exceeds
        // previousSpan/elasticity, or, without hiatuses, when count exceeds nLocal, or when count
        // reaches previousSpan*elasticity. With elasticity 100 and previousSpan 3, the first test
        // needs count > 0 and the last needs count >= 300. Since previousSpan starts at 0, the
        // last test passes on the first row.
        if (d[j - 1][i - 1] <= d[j - 1][i] &&
            count > TruncToInt64(static_cast<long double>(previousSpan) / elasticity)) {
            place = true;
        } else if (!allowHiatuses && count > nLocal) {
            place = true;
        } else if (count >= TruncToInt64(static_cast<long double>(previousSpan) * elasticity)) {
            place = true;
        }
        if (place) {
            runStart[i] = j;
            if (i == 1) break;
            i = i - 1;
            count = 0;
            // Length of the run just closed: lastStart 200 and j 197 give 4.
            previousSpan = lastStart - j + 1;
            lastStart = j;
        }
    }
    // Both ends are forced here; samples not reached before j gets to 1 keep start 0.
    runStart[0] = 0;
    runStart[nData - 1] = nTarget - 1;
    return runStart;
}

std::vector<int32_t> PlaceWithinRuns(const Matrix& cost, const std::vector<int32_t>& runStarts) {
    const int32_t nData = static_cast<int32_t>(runStarts.size());
    std::vector<int32_t> matched(nData, 0);
    for (int32_t i = 1; i <= nData - 2; ++i) {
        int32_t best = runStarts[i];
        long double runMinimum = kInfExt;
        for (int32_t j = runStarts[i]; j <= runStarts[i + 1] - 1; ++j) {
            // Using >= keeps the last of equal minima, the highest j. An empty run leaves best at
            // the run start.
            if (runMinimum >= cost[j][i]) {
                runMinimum = cost[j][i];
                best = j;
            }
        }
        matched[i] = best;
    }
    matched[0] = 0;
    matched[nData - 1] = cost.Rows() - 1;
    return matched;
}

void Align(const std::vector<double>& data1, const std::vector<double>& target1,
           const std::vector<double>& target1T, const Settings& settings, Alignment& out) {
    const int32_t nData = static_cast<int32_t>(data1.size());
    const int32_t nTarget = static_cast<int32_t>(target1.size());
    out.cost.Resize(nTarget, nData);
    out.d.Resize(nTarget, nData);
    // Default row events are used here, and the returned flags are not checked.
    LocalCosts(data1, target1, settings.windowLength, settings.costMethod, out.cost, out.minCost, out.maxCost);
    CloseBand(out.cost, settings.nLocal);
    Accumulate(out.cost, settings.nLocal, out.d, out.dLocal, out.minD, out.maxD);
    out.runStarts = TraceRunStarts(out.d, settings.nLocal, settings.elasticity, settings.allowHiatuses);
    out.matched = PlaceWithinRuns(out.cost, out.runStarts);
    out.data1T1.assign(nData, 0.0);
    // Each data sample takes the time of its matched target sample.
    for (int32_t i = 0; i < nData; ++i) out.data1T1[i] = target1T[out.matched[i]];
}

}  // namespace lumbo::reference
