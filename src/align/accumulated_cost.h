#pragma once
// The band of inadmissible cells and the accumulated cost under the step
// pattern in which every data sample occupies 1 to nLocal consecutive target
// samples.
#include <cstdint>
#include <functional>
#include <vector>

#include "align/row_events.h"
#include "core/matrix.h"

namespace lumbo {

// Columns of row j that no band condition closes: [first, last], empty when
// first > last. Every other cell of the row is closed.
struct OpenColumns {
    int64_t first;
    int64_t last;
};
OpenColumns BandOpenColumns(int64_t j, int64_t nTarget, int64_t nData, int32_t nLocal);

// Sets to +infinity every cell of cost that no admissible path can use:
// fewer than one target sample per data sample, or more than nLocal + 1,
// counted from either end.
void CloseBand(Matrix& cost, int32_t nLocal);

// The same for one row j of nData costs.
void CloseBandRow(double* row, int32_t j, int32_t nTarget, int32_t nData, int32_t nLocal);

// Boundary, then rows j = 1 ... of D: D[j][i] = min over k < nLocal (and
// k < j) of D[j-k-1][i-1] + sum of cost[j-k..j][i] (running sum in extended).
// dLocal is the candidate row, sized here once. minD/maxD are the extremes of
// the finite cells with i, j >= 1. Returns false when startRow asked to stop;
// the rows after the refused one keep their zeros (except column 0).
// Exact for any costs; fastest when they are all of one sign, as both cost
// methods give, and the closed band is +infinity.
bool AccumulateCosts(const Matrix& cost, int32_t nLocal, Matrix& d, std::vector<double>& dLocal,
                     long double& minD, long double& maxD, const RowEvents& events);

// D[j][0] for j < nLocal (and j < nTarget): the running sums of the first
// column's costs, in double precision; firstColumnCost(j) is Cost[j][0].
std::vector<double> AccumulationHead(int32_t nTarget, int32_t nData, int32_t nLocal,
                                     const std::function<double(int32_t j)>& firstColumnCost);

// minAccumulated and maxAccumulated from the extremes of each row's finite cells (rows >= 1).
void AccumulatedExtremes(const std::vector<double>& rowMin, const std::vector<double>& rowMax, long double& minD,
                         long double& maxD);

// Working memory of the accumulation beside the matrices, in bytes: per
// worker, arrays for the rows a block's candidates reach (never more than
// the grid has) and the group of columns in hand, and two extremes per row.
int64_t AccumulationScratchBytes(int32_t nTarget, int32_t nData, int32_t nLocal);

}  // namespace lumbo
