#include "align/accumulated_cost.h"

#include <limits>

namespace lumbo {

void CloseBand(Matrix& cost, int32_t nLocal) {
    const int64_t nTarget = cost.Rows();
    const int64_t nData = cost.Cols();
    const double inf = std::numeric_limits<double>::infinity();
    const int64_t span = static_cast<int64_t>(nLocal) + 1;
    for (int64_t j = 0; j < nTarget; ++j) {
        double* row = cost[j];
        for (int64_t i = 0; i < nData; ++i) {
            const bool tooFewFromStart = i >= j + 2;
            const bool tooFewFromEnd = (nData - 1 - i) > (nTarget - 1 - j);
            const bool tooManyFromStart = j >= span * (i + 1);
            const bool tooManyFromEnd = (nTarget - 1 - j) > span * (nData - 1 - i);
            if (tooFewFromStart || tooFewFromEnd || tooManyFromStart || tooManyFromEnd) row[i] = inf;
        }
    }
}

bool AccumulateCosts(const Matrix& cost, int32_t nLocal, Matrix& d, std::vector<double>& dLocal,
                     long double& minD, long double& maxD, const RowEvents& events) {
    const int32_t nTarget = cost.Rows();
    const int32_t nData = cost.Cols();
    const double inf = std::numeric_limits<double>::infinity();

    d[0][0] = cost[0][0];
    for (int32_t j = 1; j < nLocal && j < nTarget; ++j) d[j][0] = d[j - 1][0] + cost[j][0];
    for (int32_t j = nLocal > 0 ? nLocal : 0; j < nTarget; ++j) d[j][0] = inf;
    for (int32_t i = 1; i < nData; ++i) d[0][i] = inf;

    dLocal.assign(nLocal > 0 ? nLocal : 0, 0.0);
    maxD = -std::numeric_limits<long double>::infinity();
    minD = std::numeric_limits<long double>::infinity();

    for (int32_t j = 1; j < nTarget; ++j) {
        if (!events.startRow()) return false;
        double* row = d[j];
        for (int32_t i = 1; i < nData; ++i) {
            long double runSum = 0;
            for (int32_t k = 0; k < nLocal; ++k) {
                if (k < j) {
                    runSum += cost[j - k][i];
                    dLocal[k] = static_cast<double>(d[j - k - 1][i - 1] + runSum);
                } else {
                    dLocal[k] = inf;
                }
            }
            double smallest = nLocal > 0 ? dLocal[0] : inf;
            for (int32_t k = 1; k < nLocal; ++k) {
                if (dLocal[k] < smallest) smallest = dLocal[k];
            }
            row[i] = smallest;
            for (int32_t k = 0; k < nLocal; ++k) dLocal[k] = 0.0;
            if (smallest < inf) {
                if (smallest > maxD) maxD = smallest;
                if (smallest < minD) minD = smallest;
            }
        }
        events.endRow();
    }
    return true;
}

}  // namespace lumbo
