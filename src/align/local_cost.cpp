/*
 * Computes the local cost rows of a run on worker threads through RelayRows, either storing each
 * row into the cost matrix or keeping only its extremes. Each chunk records its extremes in the
 * slot of its chunk index, and the slots are merged afterwards in row order, so the minimum and
 * maximum do not depend on which worker did which chunk. The chunk size follows from the work per
 * row. LocalCostScratchBytes counts the per-worker scratch that the two entry points hand out.
 */
#include "align/local_cost.h"

#include <algorithm>
#include <functional>

#include "align/row_relay.h"

namespace lumbo {

std::vector<int64_t> WindowOffsets(int32_t windowLength, int32_t nTarget, int32_t nData) {
    // A negative window length gives an empty table rather than a negative size.
    std::vector<int64_t> offsets(windowLength > 0 ? windowLength : 0);
    for (int32_t k = 0; k < windowLength; ++k) offsets[k] = WindowOffset(k, nTarget, nData);
    return offsets;
}

namespace {

// About a millisecond of work per chunk.
int32_t ChunkRows(const CostRows& rows) {
    // The work of one row is its column count times the work per cell, and at least 1. With 2000
    // columns of work 2 each, 4000000 / 4000 gives chunks of 1000 rows, held between 1 and 1024.
    const int64_t rowWork = std::max<int64_t>(1, static_cast<int64_t>(rows.Cols()) * rows.CellWork());
    return static_cast<int32_t>(std::clamp<int64_t>(4000000 / rowWork, 1, 1024));
}

// Every row of costs on the workers, each row handed to rowWork with the
// extremes of its chunk and scratchSize doubles of its worker's own; the
// extremes of the rows computed, taken in row order.
using RowWork = std::function<void(int32_t j, CostExtremes& extremes, double* scratch)>;
bool ComputeRows(const CostRows& rows, size_t scratchSize, const RowWork& rowWork, long double& minCost,
                 long double& maxCost, const RowEvents& events) {
    const int32_t nTarget = rows.Rows();
    const int32_t chunkRows = ChunkRows(rows);
    const int32_t workers = WorkerCount();
    std::vector<CostExtremes> chunkExtremes((nTarget + chunkRows - 1) / chunkRows + 1);
    std::vector<std::vector<double>> scratch(workers, std::vector<double>(scratchSize));

    const bool finished = RelayRows(
        0, nTarget, chunkRows, workers,
        [&](const RowChunk& chunk) {
            CostExtremes extremes;
            // Each worker index has its own scratch buffer. RelayRows is given the same
            // WorkerCount() and only clamps it down, so chunk.worker stays inside scratch.
            for (int32_t j = chunk.begin; j < chunk.end; ++j) rowWork(j, extremes, scratch[chunk.worker].data());
            chunkExtremes[chunk.index] = extremes;
        },
        events);

    CostExtremes all;
    int32_t done = 0;
    // Merging in chunk index order keeps the result independent of thread timing. The loop ends
    // once the slots taken cover nTarget rows.
    for (size_t c = 0; c < chunkExtremes.size() && done < nTarget; ++c) {
        all.Add(chunkExtremes[c]);
        done += chunkRows;
    }
    minCost = all.min;
    maxCost = all.max;
    return finished;
}

}  // namespace

bool ComputeLocalCosts(const std::vector<double>& data1, const std::vector<double>& target1,
                       int32_t windowLength, const int32_t& costMethod, Matrix& cost,
                       long double& minCost, long double& maxCost, const RowEvents& events) {
    // The method cannot change while a run is in progress: read it once.
    const CostRows rows(data1, target1, windowLength, costMethod);
    return ComputeRows(
        rows, rows.ScratchSize(),
        [&](int32_t j, CostExtremes& extremes, double* scratch) { rows.Row(j, cost[j], extremes, scratch); },
        minCost, maxCost, events);
}

bool ComputeLocalCostExtremes(const CostRows& rows, long double& minCost, long double& maxCost,
                              const RowEvents& events) {
    // Each worker's scratch grows by Cols() doubles, which is the nData term that
    // LocalCostScratchBytes adds when rows are not kept.
    return ComputeRows(
        rows, rows.Cols() + rows.ScratchSize(),
        [&rows](int32_t j, CostExtremes& extremes, double* scratch) { rows.RowExtremes(j, extremes, scratch); },
        minCost, maxCost, events);
}

int64_t LocalCostScratchBytes(int32_t nData, int32_t windowLength, bool rowsKept) {
    // For example, with 1000 data points, window 50 and rows not kept: 8 * 51 + 8 * 1000 = 8408
    // bytes per worker, then times WorkerCount().
    const int64_t positions = std::max(0, std::min(windowLength, nData));
    const int64_t perWorker = 8 * (positions + 1) + (rowsKept ? 0 : 8 * static_cast<int64_t>(nData));
    return perWorker * WorkerCount();
}

}  // namespace lumbo
