#pragma once
// The accumulation without the matrices: costs computed again block by block
// from the resampled series, and of D only what is asked for kept (the trace
// bits, the checkpoint rows, the rows a colour map wants). The arithmetic is
// the one of AccumulateCosts, cell for cell.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "align/cost_rows.h"
#include "align/d_checkpoints.h"
#include "align/row_events.h"
#include "align/trace_bits.h"

namespace lumbo {

// What a lean pass works in, kept from one pass to the next: the costs of a
// block for every thread and the last rows of the blocks in flight are large
// (tens of MB on a long record), and taking them afresh, zeroed, for every
// pass would cost more than the pass.
struct LeanScratch {
    struct Worker {
        std::unique_ptr<double[]> costs;  // rows of costs from a block's base on
        size_t costsSize = 0;
        std::vector<double> costScratch;
        std::vector<double*> out, ring;  // where each row of the block goes
        int32_t base = 0;
    };
    std::vector<Worker> workers;
    std::unique_ptr<double[]> ring;
    size_t ringSize = 0;
};

// Rows 1 ... nTarget - 1 of D with the row events of AccumulateCosts (row 0
// and the first column are written here too): every row's trace bits, the
// kept rows of checkpoints, and minAccumulated and maxAccumulated. head is D[j][0] for j <
// nLocal. Returns false when startRow asked to stop; minAccumulated and maxAccumulated then
// cover the rows computed, as for AccumulateCosts.
bool AccumulateLean(const CostRows& costs, int32_t nLocal, const std::vector<double>& head, TraceBits& bits,
                    DCheckpoints& checkpoints, long double& minD, long double& maxD, const RowEvents& events);

// Rows `from` (>= 1) to `last` of D computed again, on the workers, from the
// max(nLocal, 1) rows before `from` (startRow(r) gives row r of D, for r from
// max(from - nLocal, 0) on); every row j for which rowOut(j) gives a place
// receives its nData values there.
void RecomputeRows(const CostRows& costs, int32_t nLocal, const std::vector<double>& head, int32_t from,
                   int32_t last, const std::function<const double*(int32_t r)>& startRow,
                   const std::function<double*(int32_t j)>& rowOut, LeanScratch& scratch);

// Memory the lean accumulation holds beside the checkpoints and the trace
// bits, in bytes: per worker the costs of a block and the accumulation's
// arrays, and the last rows of the blocks in flight.
int64_t LeanAccumulationBytes(int32_t nTarget, int32_t nData, int32_t nLocal);

}  // namespace lumbo
