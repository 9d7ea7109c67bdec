#pragma once
// Local cost matrix: how badly the stretch of data starting at grid point i
// matches the stretch of target starting at grid point j.
#include <cstdint>
#include <vector>

#include "align/cost_rows.h"
#include "align/row_events.h"
#include "core/matrix.h"

namespace lumbo {

// Target offset of every window position k < windowLength, as WindowOffset.
std::vector<int64_t> WindowOffsets(int32_t windowLength, int32_t nTarget, int32_t nData);

// Fills every cell of cost (nTarget rows of nData, already sized and zero)
// and the extremes, on worker threads; the row events stay on the calling
// thread. costMethod is read once: no command can change it while a run is in
// progress. Returns false when startRow asked to stop; the rows not reached
// keep 0 and the extremes are partial.
bool ComputeLocalCosts(const std::vector<double>& data1, const std::vector<double>& target1,
                       int32_t windowLength, const int32_t& costMethod, Matrix& cost,
                       long double& minCost, long double& maxCost, const RowEvents& events);

// The same stage when Cost is not kept: every row is computed, with the same
// row events, for its extremes only.
bool ComputeLocalCostExtremes(const CostRows& rows, long double& minCost, long double& maxCost,
                              const RowEvents& events);

// Scratch the stage holds while it runs, in bytes.
int64_t LocalCostScratchBytes(int32_t nData, int32_t windowLength, bool rowsKept);

}  // namespace lumbo
