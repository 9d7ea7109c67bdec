#pragma once
// What the two colour maps read: the cell of Cost or D under a point of the
// chart, from the last run's matrices or, after a lean run, from the cells it
// computes on demand. The windows ask here and never learn which it was.
#include <vector>

#include "core/working_state.h"

namespace lumbo {

enum class MatrixKind { Cost, D };

// The value handlers (MyColorCalc for Cost, MyColorCalc1 for D): x is the
// target index, y the data index, each x + 0.5 (y + 0.5) truncated, clamped
// to N_Target1 - 1 (N_Data1 - 1), then to the run's matrix, then to 0.
// Not-a-number when the last run left no cells.
double MatrixValueAt(WorkingState& state, MatrixKind kind, double x, double y);

// Where a map asks within a cell that spans target coordinates [lo, hi]: a
// target sample whose cells are at hand when there is one (after a lean run,
// rows of D that need no computing), otherwise centre.
double SampleCoordinate(const WorkingState& state, MatrixKind kind, double lo, double hi, double centre);

// Readies the cells at the target coordinates a map is about to ask for, in
// one pass rather than one row at a time.
void PrepareSamples(WorkingState& state, MatrixKind kind, const std::vector<double>& xs);

}  // namespace lumbo
