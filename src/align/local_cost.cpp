#include "align/local_cost.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "align/row_relay.h"

namespace lumbo {

std::vector<int64_t> WindowOffsets(int32_t windowLength, int32_t nTarget, int32_t nData) {
    std::vector<int64_t> offsets(windowLength > 0 ? windowLength : 0);
    for (int32_t k = 0; k < windowLength; ++k) {
        const int64_t product = static_cast<int64_t>(k) * nTarget;
        offsets[k] = static_cast<int64_t>(static_cast<double>(product) / static_cast<double>(nData));
    }
    return offsets;
}

namespace {

constexpr long double kInfExt = std::numeric_limits<long double>::infinity();

// Mean and sample standard deviation (divisor n - 1) of n window entries, in
// extended precision: the sum first, then the squared deviations.
void MeanAndDeviation(const double* values, int32_t n, long double& mean, long double& deviation) {
    long double sum = 0;
    for (int32_t k = 0; k < n; ++k) sum = sum + values[k];
    mean = sum / static_cast<long double>(n);
    long double squares = 0;
    for (int32_t k = 0; k < n; ++k) {
        const long double d = values[k] - mean;
        squares = squares + d * d;
    }
    deviation = std::sqrt(squares / static_cast<long double>(n - 1));
}

// Extremes of the values written, in the order they are written: the first
// of equal values stays, as comparing cell by cell does.
struct Extremes {
    long double min = kInfExt;
    long double max = -kInfExt;
    void Add(double value) {
        if (value > max) max = value;
        if (value < min) min = value;
    }
    void Add(const Extremes& later) {
        if (later.max > max) max = later.max;
        if (later.min < min) min = later.min;
    }
};

bool AllFinite(const std::vector<double>& values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// The stage's fixed inputs, shared by the workers.
struct CostJob {
    const double* data;
    const double* target;
    int32_t nData;
    int32_t nTarget;
    int32_t W;
    int32_t method;
    std::vector<int64_t> offsets;
    // Window positions valid on the target side for each row: offsets grow
    // with k, so the valid positions form a prefix.
    std::vector<int32_t> targetValid;
    bool finiteOnly;  // every input finite: no difference is not-a-number
    // Correlation: mean and deviation of every full data window (i + W <= nData)
    // and of every full target window (targetValid == W), and their products
    // with W and W - 1 as the cell's formula forms them.
    std::vector<long double> dataMeanTimesW, dataDevTimesWm1;
    std::vector<char> dataFlat;  // deviation not > 0
    std::vector<long double> targetMean, targetDev;
};

// W = 1 Euclide: the square root of the extended square of a double is the
// double's magnitude again, so the cell is |target - data|.
void EuclideW1Row(const CostJob& job, int32_t j, double* row, Extremes& extremes) {
    const double t = job.target[j];
    const double* data = job.data;
    const int32_t n = job.nData;
    if (!job.finiteOnly) {
        for (int32_t i = 0; i < n; ++i) {
            row[i] = std::fabs(t - data[i]);
            extremes.Add(row[i]);
        }
        return;
    }
    // No not-a-number and no negative zero (magnitudes), so the order of the
    // comparisons does not matter.
    const __m128d signMask = _mm_set1_pd(-0.0);
    const __m128d tt = _mm_set1_pd(t);
    __m128d lo = _mm_set1_pd(std::numeric_limits<double>::infinity());
    __m128d hi = _mm_set1_pd(-std::numeric_limits<double>::infinity());
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128d v = _mm_andnot_pd(signMask, _mm_sub_pd(tt, _mm_loadu_pd(data + i)));
        _mm_storeu_pd(row + i, v);
        lo = _mm_min_pd(lo, v);
        hi = _mm_max_pd(hi, v);
    }
    double lows[2], highs[2];
    _mm_storeu_pd(lows, lo);
    _mm_storeu_pd(highs, hi);
    double rowMin = std::min(lows[0], lows[1]);
    double rowMax = std::max(highs[0], highs[1]);
    for (; i < n; ++i) {
        row[i] = std::fabs(t - data[i]);
        rowMin = std::min(rowMin, row[i]);
        rowMax = std::max(rowMax, row[i]);
    }
    if (n > 0) {
        extremes.Add(rowMax);
        extremes.Add(rowMin);
    }
}

void EuclideRow(const CostJob& job, int32_t j, double* row, Extremes& extremes) {
    const int32_t tv = job.targetValid[j];
    const int64_t* off = job.offsets.data();
    const double* y = job.target + j;
    int32_t i = 0;
    // Four cells at a time while all four lie in the row and their windows
    // are whole on the data side: their sums of squares are independent
    // chains. (An empty window still needs the four cells.)
    for (; i + 3 + std::max(tv, 1) <= job.nData; i += 4) {
        const double* x = job.data + i;
        long double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int32_t k = 0; k < tv; ++k) {
            const double t = y[off[k]];
            const double d0 = std::fabs(t - x[k]), d1 = std::fabs(t - x[k + 1]);
            const double d2 = std::fabs(t - x[k + 2]), d3 = std::fabs(t - x[k + 3]);
            s0 = s0 + static_cast<long double>(d0) * d0;
            s1 = s1 + static_cast<long double>(d1) * d1;
            s2 = s2 + static_cast<long double>(d2) * d2;
            s3 = s3 + static_cast<long double>(d3) * d3;
        }
        row[i] = static_cast<double>(std::sqrt(s0));
        row[i + 1] = static_cast<double>(std::sqrt(s1));
        row[i + 2] = static_cast<double>(std::sqrt(s2));
        row[i + 3] = static_cast<double>(std::sqrt(s3));
        for (int m = 0; m < 4; ++m) extremes.Add(row[i + m]);
    }
    for (; i < job.nData; ++i) {
        const int32_t valid = std::min(tv, job.nData - i);
        const double* x = job.data + i;
        long double squares = 0;
        for (int32_t k = 0; k < valid; ++k) {
            const double d = std::fabs(y[off[k]] - x[k]);
            squares = squares + static_cast<long double>(d) * d;
        }
        row[i] = static_cast<double>(std::sqrt(squares));
        extremes.Add(row[i]);
    }
}

// Correlation of one cell whose windows are cut short by the grid ends: the
// missing positions count as zeros in every sum, mean and deviation.
double CorrelationEdgeCell(const CostJob& job, int32_t j, int32_t i, int32_t valid, double* a, double* b,
                           double* c) {
    const int32_t W = job.W;
    for (int32_t k = 0; k < W; ++k) {
        if (k < valid) {
            const double t = job.target[j + job.offsets[k]];
            const double d = job.data[i + k];
            a[k] = t * d;
            b[k] = d;
            c[k] = t;
        } else {
            a[k] = b[k] = c[k] = 0.0;
        }
    }
    if (W <= 1) return 0.0;
    long double mx, sx, my, sy;
    MeanAndDeviation(b, W, mx, sx);
    MeanAndDeviation(c, W, my, sy);
    if (!(sx > 0 && sy > 0)) return 0.0;
    long double sum = 0;
    for (int32_t k = 0; k < W; ++k) sum = sum + a[k];
    const float wMinus1 = static_cast<float>(W - 1);
    const long double r = (sum - static_cast<long double>(W) * mx * my) / (wMinus1 * sx * sy);
    return r > 0 ? static_cast<double>(-r) : 0.0;
}

void CorrelationRow(const CostJob& job, int32_t j, double* row, Extremes& extremes, double* scratch) {
    const int32_t W = job.W;
    const int32_t nData = job.nData;
    const int32_t tv = job.targetValid[j];
    double* window = scratch;  // target values of this row's window
    for (int32_t k = 0; k < tv; ++k) window[k] = job.target[j + job.offsets[k]];
    const bool fullTarget = tv == W && W > 1;
    const long double my = fullTarget ? job.targetMean[j] : 0;
    const long double sy = fullTarget ? job.targetDev[j] : 0;
    const bool targetFlat = !(sy > 0);
    const int32_t fullColumns = fullTarget ? std::max(nData - W + 1, 0) : 0;
    double* a = scratch + W;
    double* b = a + W;
    double* c = b + W;

    int32_t i = 0;
    if (fullTarget && targetFlat) {
        for (; i < fullColumns; ++i) row[i] = 0.0;
    }
    // Four cells at a time: their product sums are independent chains.
    for (; i + 3 < fullColumns; i += 4) {
        const double* x = job.data + i;
        long double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int32_t k = 0; k < W; ++k) {
            const double t = window[k];
            s0 = s0 + t * x[k];
            s1 = s1 + t * x[k + 1];
            s2 = s2 + t * x[k + 2];
            s3 = s3 + t * x[k + 3];
        }
        const long double sums[4] = {s0, s1, s2, s3};
        for (int m = 0; m < 4; ++m) {
            double v = 0.0;
            if (!job.dataFlat[i + m]) {
                const long double r = (sums[m] - job.dataMeanTimesW[i + m] * my) / (job.dataDevTimesWm1[i + m] * sy);
                if (r > 0) v = static_cast<double>(-r);
            }
            row[i + m] = v;
        }
    }
    for (; i + 1 < fullColumns; i += 2) {
        const double* x = job.data + i;
        long double s0 = 0, s1 = 0;
        for (int32_t k = 0; k < W; ++k) {
            s0 = s0 + window[k] * x[k];
            s1 = s1 + window[k] * x[k + 1];
        }
        double v0 = 0.0, v1 = 0.0;
        if (!job.dataFlat[i]) {
            const long double r = (s0 - job.dataMeanTimesW[i] * my) / (job.dataDevTimesWm1[i] * sy);
            if (r > 0) v0 = static_cast<double>(-r);
        }
        if (!job.dataFlat[i + 1]) {
            const long double r = (s1 - job.dataMeanTimesW[i + 1] * my) / (job.dataDevTimesWm1[i + 1] * sy);
            if (r > 0) v1 = static_cast<double>(-r);
        }
        row[i] = v0;
        row[i + 1] = v1;
    }
    for (; i < fullColumns; ++i) {
        const double* x = job.data + i;
        long double s = 0;
        for (int32_t k = 0; k < W; ++k) s = s + window[k] * x[k];
        double v = 0.0;
        if (!job.dataFlat[i]) {
            const long double r = (s - job.dataMeanTimesW[i] * my) / (job.dataDevTimesWm1[i] * sy);
            if (r > 0) v = static_cast<double>(-r);
        }
        row[i] = v;
    }
    for (; i < nData; ++i) row[i] = CorrelationEdgeCell(job, j, i, std::min(tv, nData - i), a, b, c);
    for (int32_t k = 0; k < nData; ++k) extremes.Add(row[k]);
}

}  // namespace

bool ComputeLocalCosts(const std::vector<double>& data1, const std::vector<double>& target1,
                       int32_t windowLength, const int32_t& costMethod, Matrix& cost,
                       long double& minCost, long double& maxCost, const RowEvents& events) {
    CostJob job;
    job.data = data1.data();
    job.target = target1.data();
    job.nTarget = static_cast<int32_t>(target1.size());
    job.nData = static_cast<int32_t>(data1.size());
    job.W = windowLength > 0 ? windowLength : 0;
    // The method cannot change while a run is in progress: read it once.
    job.method = costMethod;
    job.offsets = WindowOffsets(job.W, job.nTarget, job.nData);
    job.finiteOnly = AllFinite(data1) && AllFinite(target1);
    job.targetValid.resize(job.nTarget);
    for (int32_t j = 0, tv = job.W; j < job.nTarget; ++j) {
        while (tv > 0 && j + job.offsets[tv - 1] >= job.nTarget) --tv;
        job.targetValid[j] = tv;
    }
    const int32_t W = job.W;
    if (job.method == kCorrelation && W > 1) {
        const float wMinus1 = static_cast<float>(W - 1);
        const int32_t fullData = std::max(job.nData - W + 1, 0);
        job.dataMeanTimesW.resize(fullData);
        job.dataDevTimesWm1.resize(fullData);
        job.dataFlat.resize(fullData);
        for (int32_t i = 0; i < fullData; ++i) {
            long double mx, sx;
            MeanAndDeviation(job.data + i, W, mx, sx);
            job.dataMeanTimesW[i] = static_cast<long double>(W) * mx;
            job.dataDevTimesWm1[i] = wMinus1 * sx;
            job.dataFlat[i] = !(sx > 0);
        }
        job.targetMean.resize(job.nTarget);
        job.targetDev.resize(job.nTarget);
        std::vector<double> window(W);
        for (int32_t j = 0; j < job.nTarget && job.targetValid[j] == W; ++j) {
            for (int32_t k = 0; k < W; ++k) window[k] = job.target[j + job.offsets[k]];
            MeanAndDeviation(window.data(), W, job.targetMean[j], job.targetDev[j]);
        }
    }

    // About a millisecond of work per chunk.
    const int64_t cellWork = job.method == kEuclide && W == 1 ? 1 : 8 * std::max(W, 1);
    const int64_t rowWork = std::max<int64_t>(1, static_cast<int64_t>(job.nData) * cellWork);
    const int32_t chunkRows = static_cast<int32_t>(std::clamp<int64_t>(4000000 / rowWork, 1, 1024));
    const int32_t workers = WorkerCount();
    std::vector<Extremes> chunkExtremes;
    chunkExtremes.resize((job.nTarget + chunkRows - 1) / chunkRows + 1);
    std::vector<std::vector<double>> scratch(workers, std::vector<double>(4 * static_cast<size_t>(W) + 1));

    const bool finished = RelayRows(
        0, job.nTarget, chunkRows, workers,
        [&](const RowChunk& chunk) {
            Extremes extremes;
            for (int32_t j = chunk.begin; j < chunk.end; ++j) {
                double* row = cost[j];
                if (job.method == kEuclide) {
                    if (W == 1) {
                        EuclideW1Row(job, j, row, extremes);
                    } else {
                        EuclideRow(job, j, row, extremes);
                    }
                } else if (job.method == kCorrelation) {
                    CorrelationRow(job, j, row, extremes, scratch[chunk.worker].data());
                } else {
                    for (int32_t i = 0; i < job.nData; ++i) extremes.Add(row[i]);
                }
            }
            chunkExtremes[chunk.index] = extremes;
        },
        events);

    // The extremes of the rows computed, taken in row order.
    Extremes all;
    int32_t rows = 0;
    for (size_t c = 0; c < chunkExtremes.size() && rows < job.nTarget; ++c) {
        all.Add(chunkExtremes[c]);
        rows += chunkRows;
    }
    minCost = all.min;
    maxCost = all.max;
    return finished;
}

}  // namespace lumbo
