#pragma once
// What the two colour maps read: the cell of Cost or D under a point of the
// chart, from the last run's matrices or, after a lean run, from the cells it
// computes on demand. The windows ask here and never learn which it was.
#include <cstdint>
#include <vector>

#include "core/working_state.h"

namespace lumbo {

enum class MatrixKind { Cost, D };

// The cell of a whole matrix under (x, y): x the target index (row), y the
// data index (column), each x + 0.5 (y + 0.5) truncated, clamped to the
// counts given, then to the matrix itself, then to 0. Not-a-number for an
// empty matrix.
double MatrixCellAt(const Matrix& matrix, int32_t nTarget1, int32_t nData1, double x, double y);

// The colour maps' value handlers (Cost for the cost map, D for the
// accumulated-cost map): x is the target index, y the data index, each x + 0.5 (y + 0.5) truncated, clamped
// to targetGridCount - 1 (gridCount - 1), then to the run's matrix, then to 0.
// Not-a-number when the last run left no cells.
double MatrixValueAt(WorkingState& state, MatrixKind kind, double x, double y);

// What the colour maps show: the cell of the last run's matrices under
// (x, y), each index x + 0.5 (y + 0.5) truncated and clamped to that run's
// own matrix (whole or lean), then to 0, whatever sub-model has become
// current since the run (navigation and tie-point edits resample another
// grid, whose counts say nothing about the run's). The same value as
// MatrixValueAt while the run's grids are the current ones. Not-a-number
// when the last run left no cells.
double LastRunCellAt(WorkingState& state, MatrixKind kind, double x, double y);

// Where a map asks within a cell that spans target coordinates [lo, hi]: a
// target sample whose cells are at hand when the cell holds one (after a
// lean run, rows of D that need no computing), otherwise centre; exact tells
// which. Where a lean run has nothing at hand in the cell it gives the
// nearest target sample that is, with exact false: the map may show that
// for now and ask for centre once PrepareSamples has readied it.
double SampleCoordinate(const WorkingState& state, MatrixKind kind, double lo, double hi, double centre,
                        bool& exact);

// Readies the cells at the target coordinates a map means to ask for,
// rows of D in one pass rather than one at a time, computing at most about
// budgetCells cells; true when all of them are ready.
bool PrepareSamples(WorkingState& state, MatrixKind kind, const std::vector<double>& xs, int64_t budgetCells);

}  // namespace lumbo
