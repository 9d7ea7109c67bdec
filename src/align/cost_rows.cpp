/*
 * Computes local cost cells for one target row against every data position: a Euclidean distance
 * over a window, or the negated positive correlation of the two windows. The constructor copies
 * the grids and precomputes the window offsets into the target and how many window positions each
 * target row can use. For correlation it also stores the statistics of every full data window and
 * full target window, and for finite Euclide with a window of 1 it keeps a sorted copy of the
 * data. Row sends each row to a kernel that unrolls independent sums over full windows and passes
 * the cut-short edge cells to per-cell functions. Cell recomputes the same value one cell at a
 * time.
 */
#include "align/cost_rows.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "align/repeated_sum.h"

namespace lumbo {

// For example, k = 3, nTarget = 10, nData = 4 gives 30 / 4 = 7.5, which truncates to 7. Offsets
// never decrease as k grows.
int64_t WindowOffset(int64_t k, int32_t nTarget, int32_t nData) {
    const int64_t product = k * nTarget;
    return static_cast<int64_t>(static_cast<double>(product) / static_cast<double>(nData));
}

namespace {

bool AllFinite(const std::vector<double>& values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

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
    // Callers pass n = W > 1, so the divisor n - 1 is positive.
    deviation = std::sqrt(squares / static_cast<long double>(n - 1));
}

}  // namespace

CostRows::CostRows(const std::vector<double>& data1, const std::vector<double>& target1, int32_t windowLength,
                   int32_t costMethod)
    : data_(data1), target_(target1) {
    nData_ = static_cast<int32_t>(data_.size());
    nTarget_ = static_cast<int32_t>(target_.size());
    // A negative window becomes 0, which leaves positions_ at 0 and every window empty.
    W_ = windowLength > 0 ? windowLength : 0;
    // Position k needs data sample i + k < nData: no position from nData on is
    // ever valid, whatever the window length.
    positions_ = std::min(W_, nData_);
    method_ = costMethod;
    offsets_.resize(positions_);
    // positions_ is 0 when nData is 0, so no offset ever divides by zero.
    for (int32_t k = 0; k < positions_; ++k) offsets_[k] = WindowOffset(k, nTarget_, nData_);
    finiteOnly_ = AllFinite(data_) && AllFinite(target_);
    targetValid_.resize(nTarget_);
    // j + offset only grows with j, so tv only falls and one pass suffices. For example, with
    // nTarget = 10 and offsets {0, 2, 5}, rows 0 to 4 get 3, rows 5 to 7 get 2, and rows 8 and 9
    // get 1.
    for (int32_t j = 0, tv = positions_; j < nTarget_; ++j) {
        while (tv > 0 && j + offsets_[tv - 1] >= nTarget_) --tv;
        targetValid_[j] = tv;
    }
    // RowExtremes tests whether sortedData_ is empty to detect exactly this case.
    if (method_ == kEuclide && W_ == 1 && finiteOnly_) {
        sortedData_ = data_;
        std::sort(sortedData_.begin(), sortedData_.end());
    }
    const int32_t W = W_;
    // These statistics exist only when at least one full data window fits.
    if (method_ == kCorrelation && W > 1 && W <= nData_) {
        const float wMinus1 = static_cast<float>(W - 1);
        const int32_t fullData = nData_ - W + 1;
        dataMeanTimesW_.resize(fullData);
        dataDevTimesWm1_.resize(fullData);
        dataFlat_.resize(fullData);
        for (int32_t i = 0; i < fullData; ++i) {
            long double mx, sx;
            MeanAndDeviation(data_.data() + i, W, mx, sx);
            // Storing W times the mean leaves each cell only the step sum of products minus
            // W·mx·my.
            dataMeanTimesW_[i] = static_cast<long double>(W) * mx;
            dataDevTimesWm1_[i] = wMinus1 * sx;
            // !(sx > 0) also holds for a not-a-number deviation. Such columns always give a cost
            // of 0.
            dataFlat_[i] = !(sx > 0);
        }
        targetMean_.resize(nTarget_);
        targetDev_.resize(nTarget_);
        std::vector<double> window(W);
        // targetValid_ never increases with j, so the first row without a full window ends the
        // loop. Every later row keeps statistics of 0 and is handled by the edge path.
        for (int32_t j = 0; j < nTarget_ && targetValid_[j] == W; ++j) {
            for (int32_t k = 0; k < W; ++k) window[k] = target_[j + offsets_[k]];
            MeanAndDeviation(window.data(), W, targetMean_[j], targetDev_[j]);
        }
    }
}

int64_t CostRows::BytesFor(int32_t nData, int32_t nTarget, int32_t windowLength, int32_t costMethod) {
    const int64_t positions = std::max(0, std::min(windowLength, nData));
    // The base counts 8 bytes per data and target value and per offset, and 4 bytes per
    // targetValid_ entry. The 33 and 32 count 16 bytes per long double, plus one byte per
    // dataFlat_ entry.
    int64_t bytes = 8 * (static_cast<int64_t>(nData) + nTarget) + 8 * positions + 4 * static_cast<int64_t>(nTarget);
    if (costMethod == kEuclide && windowLength == 1) bytes += 8 * static_cast<int64_t>(nData);  // sorted data
    if (costMethod == kCorrelation && windowLength > 1 && windowLength <= nData) {
        const int64_t fullData = static_cast<int64_t>(nData) - windowLength + 1;
        bytes += 33 * fullData + 32 * static_cast<int64_t>(nTarget) + 8 * positions;
    }
    return bytes;
}

int64_t CostRows::CellWork() const {
    // With a window of 1, Euclide needs one subtraction per cell. Every other case is weighted by
    // its window positions, at least one.
    return method_ == kEuclide && W_ == 1 ? 1 : 8 * static_cast<int64_t>(std::max(positions_, 1));
}

void CostRows::Row(int32_t j, double* row, CostExtremes& extremes, double* scratch) const {
    if (method_ == kEuclide) {
        if (W_ == 1) {
            EuclideW1Row(j, row, extremes);
        } else {
            EuclideRow(j, row, extremes);
        }
    } else if (method_ == kCorrelation) {
        CorrelationRow(j, row, extremes, scratch);
    } else {
        // Any other method leaves every cell at the 0 it was allocated with.
        for (int32_t i = 0; i < nData_; ++i) {
            row[i] = 0.0;
            extremes.Add(row[i]);
        }
    }
}

void CostRows::RowExtremes(int32_t j, CostExtremes& extremes, double* scratch) const {
    if (sortedData_.empty()) {
        // scratch holds a row and the row's own scratch.
        Row(j, scratch, extremes, scratch + nData_);
        return;
    }
    // As EuclideW1Row on finite inputs: the row's largest, then its smallest.
    const double t = target_[j];
    // The largest |t - d| always lies at one end of the sorted data.
    const double rowMax = std::max(std::fabs(t - sortedData_.front()), std::fabs(t - sortedData_.back()));
    // lower_bound finds the first value not below t, so the nearest values are that one and the
    // one before it. For data {1, 4, 9} and t = 5, the minimum is 1 (from 4) and the maximum is 4.
    const auto above = std::lower_bound(sortedData_.begin(), sortedData_.end(), t);
    double rowMin = std::numeric_limits<double>::infinity();
    if (above != sortedData_.end()) rowMin = std::fabs(t - *above);
    if (above != sortedData_.begin()) rowMin = std::min(rowMin, std::fabs(t - *std::prev(above)));
    // The maximum is added before the minimum, in the same order as EuclideW1Row, so both routes
    // give identical extremes.
    extremes.Add(rowMax);
    extremes.Add(rowMin);
}

double CostRows::Cell(int32_t j, int32_t i) const {
    // A position is valid only if it is inside the target prefix for row j and its data sample i +
    // k lies before nData.
    const int32_t valid = std::min(targetValid_[j], nData_ - i);
    if (method_ == kEuclide) {
        if (W_ == 1) return std::fabs(target_[j] - data_[i]);
        return EuclideCell(j, i, valid);
    }
    if (method_ != kCorrelation) return 0.0;
    const int32_t W = W_;
    const bool fullTarget = targetValid_[j] == W && W > 1;
    const int32_t fullColumns = fullTarget ? std::max(nData_ - W + 1, 0) : 0;
    // Cells past the last full data window, and every cell of a row without a full target window,
    // take the edge path.
    if (i >= fullColumns) return CorrelationEdgeCell(j, i, valid);
    const long double sy = targetDev_[j];
    if (!(sy > 0) || dataFlat_[i]) return 0.0;
    const double* x = data_.data() + i;
    const double* y = target_.data() + j;
    long double s = 0;
    for (int32_t k = 0; k < W; ++k) s = s + y[offsets_[k]] * x[k];
    // This is Pearson's r, (Σxy − W·mx·my) / ((W − 1)·sx·sy), using the precomputed products.
    const long double r = (s - dataMeanTimesW_[i] * targetMean_[j]) / (dataDevTimesWm1_[i] * sy);
    // Only a positive r becomes a cost, -r. A zero, negative or not-a-number r gives 0.
    return r > 0 ? static_cast<double>(-r) : 0.0;
}

// W = 1 Euclide: the square root of the extended square of a double is the
// double's magnitude again, so the cell is |target - data|.
void CostRows::EuclideW1Row(int32_t j, double* row, CostExtremes& extremes) const {
    const double t = target_[j];
    const double* data = data_.data();
    const int32_t n = nData_;
    // Non-finite inputs take the scalar loop, so each cell reaches Add one by one, in column
    // order.
    if (!finiteOnly_) {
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
    // An empty row adds nothing. Otherwise only the row's two extremes are added, which give the
    // same min and max as adding every cell.
    if (n > 0) {
        extremes.Add(rowMax);
        extremes.Add(rowMin);
    }
}

double CostRows::EuclideCell(int32_t j, int32_t i, int32_t valid) const {
    const int64_t* off = offsets_.data();
    const double* y = target_.data() + j;
    const double* x = data_.data() + i;
    long double squares = 0;
    for (int32_t k = 0; k < valid; ++k) {
        const double d = std::fabs(y[off[k]] - x[k]);
        squares = squares + static_cast<long double>(d) * d;
    }
    return static_cast<double>(std::sqrt(squares));
}

void CostRows::EuclideRow(int32_t j, double* row, CostExtremes& extremes) const {
    const int32_t tv = targetValid_[j];
    const int64_t* off = offsets_.data();
    const double* y = target_.data() + j;
    int32_t i = 0;
    // Four cells at a time while all four lie in the row and their windows
    // are whole on the data side: their sums of squares are independent
    // chains. (An empty window still needs the four cells.)
    for (; i + 3 + std::max(tv, 1) <= nData_; i += 4) {
        const double* x = data_.data() + i;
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
    for (; i < nData_; ++i) {
        row[i] = EuclideCell(j, i, std::min(tv, nData_ - i));
        extremes.Add(row[i]);
    }
}

// Correlation of one cell whose windows are cut short by the grid ends: the
// missing positions count as zeros in every sum, mean and deviation. Zeros
// add nothing to a sum (which is never minus zero), and each adds the same
// squared deviation, (0 - mean)^2, to the sum of squares.
double CostRows::CorrelationEdgeCell(int32_t j, int32_t i, int32_t valid) const {
    const int32_t W = W_;
    // A window of 1 or less has no n − 1 divisor, so its cost is 0.
    if (W <= 1) return 0.0;
    const int64_t* off = offsets_.data();
    const double* y = target_.data() + j;
    const double* x = data_.data() + i;
    long double sumX = 0, sumY = 0, products = 0;
    for (int32_t k = 0; k < valid; ++k) {
        const double t = y[off[k]];
        const double d = x[k];
        sumX = sumX + d;
        sumY = sumY + t;
        products = products + t * d;
    }
    // The means divide by W, not by valid, which makes the missing positions count as zeros.
    const long double n = static_cast<long double>(W);
    const long double mx = sumX / n;
    const long double my = sumY / n;
    long double squaresX = 0, squaresY = 0;
    for (int32_t k = 0; k < valid; ++k) {
        const long double dx = x[k] - mx;
        const long double dy = y[off[k]] - my;
        squaresX = squaresX + dx * dx;
        squaresY = squaresY + dy * dy;
    }
    const uint64_t zeros = static_cast<uint64_t>(W - valid);
    const long double zx = 0.0 - mx;
    const long double zy = 0.0 - my;
    squaresX = AddRepeatedly(squaresX, zx * zx, zeros);
    squaresY = AddRepeatedly(squaresY, zy * zy, zeros);
    const long double sx = std::sqrt(squaresX / static_cast<long double>(W - 1));
    const long double sy = std::sqrt(squaresY / static_cast<long double>(W - 1));
    // Returns 0 when either side is flat or a deviation is not-a-number.
    if (!(sx > 0 && sy > 0)) return 0.0;
    const float wMinus1 = static_cast<float>(W - 1);
    const long double r = (products - n * mx * my) / (wMinus1 * sx * sy);
    return r > 0 ? static_cast<double>(-r) : 0.0;
}

void CostRows::CorrelationRow(int32_t j, double* row, CostExtremes& extremes, double* scratch) const {
    const int32_t W = W_;
    const int32_t nData = nData_;
    const int32_t tv = targetValid_[j];
    double* window = scratch;  // target values of this row's window
    for (int32_t k = 0; k < tv; ++k) window[k] = target_[j + offsets_[k]];
    // Without a full target window, my and sy are 0 and fullColumns is 0, so every cell goes
    // through CorrelationEdgeCell.
    const bool fullTarget = tv == W && W > 1;
    const long double my = fullTarget ? targetMean_[j] : 0;
    const long double sy = fullTarget ? targetDev_[j] : 0;
    const bool targetFlat = !(sy > 0);
    const int32_t fullColumns = fullTarget ? std::max(nData - W + 1, 0) : 0;

    int32_t i = 0;
    // A flat full target makes every full column 0 without any sums, and leaves i at fullColumns
    // so the unrolled loops are skipped.
    if (fullTarget && targetFlat) {
        for (; i < fullColumns; ++i) row[i] = 0.0;
    }
    // Four cells at a time: their product sums are independent chains.
    for (; i + 3 < fullColumns; i += 4) {
        const double* x = data_.data() + i;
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
            if (!dataFlat_[i + m]) {
                const long double r = (sums[m] - dataMeanTimesW_[i + m] * my) / (dataDevTimesWm1_[i + m] * sy);
                if (r > 0) v = static_cast<double>(-r);
            }
            row[i + m] = v;
        }
    }
    // The four-at-a-time loop leaves up to three full columns. This pair loop and then the single
    // loop finish them.
    for (; i + 1 < fullColumns; i += 2) {
        const double* x = data_.data() + i;
        long double s0 = 0, s1 = 0;
        for (int32_t k = 0; k < W; ++k) {
            s0 = s0 + window[k] * x[k];
            s1 = s1 + window[k] * x[k + 1];
        }
        double v0 = 0.0, v1 = 0.0;
        if (!dataFlat_[i]) {
            const long double r = (s0 - dataMeanTimesW_[i] * my) / (dataDevTimesWm1_[i] * sy);
            if (r > 0) v0 = static_cast<double>(-r);
        }
        if (!dataFlat_[i + 1]) {
            const long double r = (s1 - dataMeanTimesW_[i + 1] * my) / (dataDevTimesWm1_[i + 1] * sy);
            if (r > 0) v1 = static_cast<double>(-r);
        }
        row[i] = v0;
        row[i + 1] = v1;
    }
    for (; i < fullColumns; ++i) {
        const double* x = data_.data() + i;
        long double s = 0;
        for (int32_t k = 0; k < W; ++k) s = s + window[k] * x[k];
        double v = 0.0;
        if (!dataFlat_[i]) {
            const long double r = (s - dataMeanTimesW_[i] * my) / (dataDevTimesWm1_[i] * sy);
            if (r > 0) v = static_cast<double>(-r);
        }
        row[i] = v;
    }
    // Edge cells get valid clipped to the data side.
    for (; i < nData; ++i) row[i] = CorrelationEdgeCell(j, i, std::min(tv, nData - i));
    // Extremes are added only after the whole row is written, still in column order.
    for (int32_t k = 0; k < nData; ++k) extremes.Add(row[k]);
}

}  // namespace lumbo
