#include "align/local_cost.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// Mean and sample standard deviation (divisor n - 1) of all n entries, in
// extended precision.
void MeanAndDeviation(const std::vector<double>& values, long double& mean, long double& deviation) {
    const size_t n = values.size();
    long double sum = 0;
    for (double v : values) sum += v;
    mean = sum / static_cast<long double>(n);
    long double squares = 0;
    for (double v : values) {
        const long double d = v - mean;
        squares += d * d;
    }
    deviation = std::sqrt(squares / static_cast<long double>(n - 1));
}

}  // namespace

bool ComputeLocalCosts(const std::vector<double>& data1, const std::vector<double>& target1,
                       int32_t windowLength, const int32_t& costMethod, Matrix& cost,
                       long double& minCost, long double& maxCost, const RowEvents& events) {
    const int32_t nTarget = static_cast<int32_t>(target1.size());
    const int32_t nData = static_cast<int32_t>(data1.size());
    const int32_t W = windowLength > 0 ? windowLength : 0;
    const std::vector<int64_t> offsets = WindowOffsets(W, nTarget, nData);
    // Window buffers, reused for every cell; entries past the valid positions are 0.
    std::vector<double> products(W), dataWindow(W), targetWindow(W);

    maxCost = -std::numeric_limits<long double>::infinity();
    minCost = std::numeric_limits<long double>::infinity();

    for (int32_t j = 0; j < nTarget; ++j) {
        if (!events.startRow()) return false;
        const int32_t method = costMethod;
        double* row = cost[j];
        // Positions are valid while both j + off(k) and i + k stay inside the
        // grids; offsets grow with k, so the valid positions form a prefix.
        int32_t targetValid = 0;
        while (targetValid < W && j + offsets[targetValid] < nTarget) ++targetValid;

        for (int32_t i = 0; i < nData; ++i) {
            const int32_t valid = std::min(targetValid, nData - i);
            double value = 0.0;
            if (method == kEuclide) {
                long double squares = 0;
                for (int32_t k = 0; k < valid; ++k) {
                    const double d = std::fabs(target1[j + offsets[k]] - data1[i + k]);
                    squares += static_cast<long double>(d) * d;
                }
                value = static_cast<double>(std::sqrt(squares));
            } else if (method == kCorrelation) {
                for (int32_t k = 0; k < W; ++k) {
                    if (k < valid) {
                        const double t = target1[j + offsets[k]];
                        const double d = data1[i + k];
                        products[k] = t * d;
                        dataWindow[k] = d;
                        targetWindow[k] = t;
                    } else {
                        products[k] = dataWindow[k] = targetWindow[k] = 0.0;
                    }
                }
                if (W > 1) {
                    long double mx, sx, my, sy;
                    MeanAndDeviation(dataWindow, mx, sx);
                    MeanAndDeviation(targetWindow, my, sy);
                    if (sx > 0 && sy > 0) {
                        long double sum = 0;
                        for (int32_t k = 0; k < W; ++k) sum += products[k];
                        const float wMinus1 = static_cast<float>(W - 1);
                        const long double r =
                            (sum - static_cast<long double>(W) * mx * my) / (wMinus1 * sx * sy);
                        if (r > 0) value = static_cast<double>(-r);
                    }
                }
            }
            row[i] = value;
            if (value > maxCost) maxCost = value;
            if (value < minCost) minCost = value;
        }
        events.endRow();
    }
    return true;
}

}  // namespace lumbo
