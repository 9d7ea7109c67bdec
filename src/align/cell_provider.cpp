/*
 * Turns a point of a chart into one cell of Cost or D, read from the last run's whole matrices or,
 * when a lean cells object exists, from that object instead. Every lookup goes through ClampIndex,
 * which rounds a coordinate to an index and keeps it inside both the grid counts and the matrix.
 * SampleCoordinate and PrepareSamples act only on a lean run's D: the first picks a target row
 * that is already computed, and the second asks for a batch of rows within a cell budget.
 */
#include "align/cell_provider.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace lumbo {

namespace {

// x + 0.5 truncated, clamped to count - 1, then to size - 1, then to 0.
int64_t ClampIndex(double coordinate, int32_t count, int32_t size) {
    // Adding 0.5 before truncating rounds a coordinate of 0 or more to the nearest index: 2.6
    // gives 3 and 2.4 gives 2. A small negative coordinate such as -0.7 becomes -0.2, which
    // truncates to 0.
    int64_t index = TruncToInt64(coordinate + 0.5);
    if (index > static_cast<int64_t>(count) - 1) index = static_cast<int64_t>(count) - 1;
    if (index > static_cast<int64_t>(size) - 1) index = static_cast<int64_t>(size) - 1;
    // This clamp runs last, so a count or size of 0 (a limit of -1) still gives index 0. Callers
    // must rule out empty matrices themselves.
    if (index < 0) index = 0;
    return index;
}

}  // namespace

double MatrixCellAt(const Matrix& matrix, int32_t nTarget1, int32_t nData1, double x, double y) {
    // Without this guard, ClampIndex would return 0 and the read would fall outside the empty
    // matrix.
    if (matrix.Empty()) return std::nan("");
    const int64_t j = ClampIndex(x, nTarget1, matrix.Rows());
    const int64_t i = ClampIndex(y, nData1, matrix.Cols());
    return matrix[static_cast<size_t>(j)][i];
}

double MatrixValueAt(WorkingState& state, MatrixKind kind, double x, double y) {
    // Lean cells, when present, take precedence over the whole matrices.
    if (MatrixCells* cells = state.leanCells.get()) {
        if (cells->Rows() <= 0 || cells->Cols() <= 0) return std::nan("");
        const auto j = static_cast<int32_t>(ClampIndex(x, state.targetGridCount, cells->Rows()));
        const auto i = static_cast<int32_t>(ClampIndex(y, state.gridCount, cells->Cols()));
        return kind == MatrixKind::Cost ? cells->CostCell(j, i) : cells->DCell(j, i);
    }
    return MatrixCellAt(kind == MatrixKind::Cost ? state.cost : state.accumulated, state.targetGridCount,
                        state.gridCount, x, y);
}

double LastRunCellAt(WorkingState& state, MatrixKind kind, double x, double y) {
    if (MatrixCells* cells = state.leanCells.get()) {
        if (cells->Rows() <= 0 || cells->Cols() <= 0) return std::nan("");
        // Both limits are the lean object's own rows and columns, so the counts of whatever grid
        // is now current play no part.
        const auto j = static_cast<int32_t>(ClampIndex(x, cells->Rows(), cells->Rows()));
        const auto i = static_cast<int32_t>(ClampIndex(y, cells->Cols(), cells->Cols()));
        return kind == MatrixKind::Cost ? cells->CostCell(j, i) : cells->DCell(j, i);
    }
    const Matrix& matrix = kind == MatrixKind::Cost ? state.cost : state.accumulated;
    return MatrixCellAt(matrix, matrix.Rows(), matrix.Cols(), x, y);
}

double SampleCoordinate(const WorkingState& state, MatrixKind kind, double lo, double hi, double centre,
                        bool& exact) {
    exact = true;
    const MatrixCells* cells = state.leanCells.get();
    // Outside a lean run's D, or for an inverted or not-a-number range, centre comes back with
    // exact left true.
    if (!cells || kind != MatrixKind::D || !(lo <= hi) || cells->Rows() <= 0) return centre;
    const int32_t rows = cells->Rows();
    const auto first = static_cast<int32_t>(ClampIndex(lo, state.targetGridCount, rows));
    const auto last = static_cast<int32_t>(ClampIndex(hi, state.targetGridCount, rows));
    const auto middle = static_cast<int32_t>(ClampIndex(centre, state.targetGridCount, rows));
    // A negative result means no ready row lies in [first, last]. The fallback then searches every
    // row around middle and reports the answer as inexact.
    const int32_t ready = cells->ReadyDRow(first, last, middle);
    if (ready >= 0) return static_cast<double>(ready);
    exact = false;
    return static_cast<double>(cells->ReadyDRow(0, rows - 1, middle));
}

bool PrepareSamples(WorkingState& state, MatrixKind kind, const std::vector<double>& xs, int64_t budgetCells) {
    MatrixCells* cells = state.leanCells.get();
    if (!cells || kind != MatrixKind::D || cells->Rows() <= 0) return true;
    std::vector<int32_t> rows;
    rows.reserve(xs.size());
    for (double x : xs) rows.push_back(static_cast<int32_t>(ClampIndex(x, state.targetGridCount, cells->Rows())));
    // The cell budget is turned into rows by dividing by the column count, with at least one row.
    // For example, 10000 cells over 300 columns gives 33 rows. The max with 1 avoids dividing by
    // zero.
    return cells->PrepareDRows(rows, std::max<int64_t>(budgetCells / std::max(cells->Cols(), 1), 1));
}

}  // namespace lumbo
