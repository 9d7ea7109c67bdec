#pragma once
// What a run writes into the charts and the result table: the sub-model's
// plot ranges and tie points, the colour scales and extents of the two
// matrix charts, the path, the sedimentation rate and the result rows.
#include <cstdint>
#include <vector>

#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

// Plot ranges of the current sub-model and its tie points.
void ShowSubModelRanges(const WorkingState& state, View& view);

// Colour scale (blue, red, yellow) and extent of the cost chart.
void ShowCostScale(const WorkingState& state, View& view);

// Extent and colour scale (blue, white, red, yellow) of the accumulated-cost chart.
void ShowAccumulatedCostScale(const WorkingState& state, View& view);

// Clears the path series and the data on the target axis, redraws the tie points.
void ClearPathPlots(const WorkingState& state, View& view);

// The path over both matrix charts: (0, 0), (m(i), i), (nTarget-1, nData-1).
void PlotPath(const WorkingState& state, View& view, const std::vector<int32_t>& matched);

// Depth advanced per unit of time between neighbouring grid points.
void PlotSedimentationRate(const WorkingState& state, View& view);

// Rewrites columns 1 and 3 of the result rows whose depths lie inside the
// sub-model and redraws the depth-time and data-in-time plots.
void AssembleResultRows(WorkingState& state, View& view);

}  // namespace lumbo
