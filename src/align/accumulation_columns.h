#pragma once
// The column kernels of the accumulation, shared by the run that keeps D
// whole and the one that keeps only what the trace and the colour maps need:
// one column of one block of rows, every candidate (LiteralColumn) or only
// those that can hold the minimum (FastColumn). Internal to src/align.
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "align/row_events.h"
#include "align/row_relay.h"

namespace lumbo::accumulation {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Columns are taken in groups of this many, one cache line of a matrix row:
// a block copies the costs and the earlier blocks' accumulated costs of a
// group into its own arrays, and publishes its progress group by group.
constexpr int32_t kGroup = 8;

// Columns of one group for a grid of nData columns: the groups cover columns
// 1 ... nData - 1.
inline int32_t GroupColumns(int32_t nData) {
    return nData - 1 < kGroup ? (nData - 1 > 1 ? nData - 1 : 1) : kGroup;
}

// Working arrays of one worker. Row-indexed arrays use x = row - base, where
// base is the first row whose accumulated cost the block's candidates read.
struct BlockScratch {
    size_t size = 0;  // rows from base to the block's end, at most
    int32_t group = 0;  // columns of a group, at most
    std::vector<double> costs;    // group columns of costs, size each
    std::vector<double> earlier;  // group columns of earlier blocks' D, previous column
    // D of the column before the group and of the group's columns, size each;
    // the earlier blocks' rows of a column hold the previous column's values.
    std::vector<double> columns;
    std::vector<double> q;
    // Candidates of the cells still to come, smallest q first: x, q, and the
    // smallest q among the rows each one displaced. One slot before the first
    // holds minus infinity, so that nothing displaces it.
    std::vector<int32_t> queueAt;
    std::vector<double> queueQ, queueDisplaced;
    std::vector<int32_t> lastInf;  // last row <= base + x whose cost is +infinity, or -1
    std::vector<int32_t> spanFirst, spanLast;  // finite costs of each block row

    void Resize(size_t n, int32_t groupColumns, int32_t blockRows);
    // Bytes of one worker's arrays for these sizes.
    static int64_t BytesFor(size_t n, int32_t groupColumns, int32_t blockRows);
};

// What every block of one accumulation shares.
struct Job {
    int32_t nTarget = 0;
    int32_t nData = 0;
    int32_t nLocal = 0;
    int32_t blockRows = 0;
    int32_t firstRow = 1;  // the first row the blocks compute
    // D[r][0] for r < nLocal (the finite head of the first column).
    std::vector<double> head;
    // Extremes of each row's finite cells, in column order, by row (when
    // tracked: rows computed again need none).
    bool trackExtremes = true;
    std::vector<double> rowMin, rowMax;
    // Columns from this one on are done with every candidate, because a cost
    // or an accumulated cost that is not-a-number or minus infinity was met.
    std::atomic<int32_t> literalFrom{std::numeric_limits<int32_t>::max()};
    // Last column finished by each row block.
    std::unique_ptr<std::atomic<int32_t>[]> progress;
    std::vector<BlockScratch> scratch;
    size_t scratchRows = 0;  // rows of every worker's arrays

    double FirstColumn(int32_t r) const { return r < nLocal ? head[r] : kInf; }
};

// Rows per block, and rows of a worker's arrays, for a grid and nLocal.
int32_t BlockRows(int32_t nLocal);
size_t ScratchRows(int32_t nTarget, int32_t nLocal);
// Workers worth starting out of those available: blocks of one column group
// cannot overlap.
int32_t UsefulWorkers(int32_t nData, int32_t workers);

// Sets up what the blocks of rows [firstRow, nTarget) share.
// blockRows 0 takes BlockRows(nLocal); any other is raised to nLocal + 1 at
// least (a block's candidates must reach into the block before it only).
void PrepareJob(Job& job, int32_t nTarget, int32_t nData, int32_t nLocal, int32_t firstRow, int32_t workers,
                bool trackExtremes = true, int32_t blockRows = 0);
// The first column's head; a head not above minus infinity makes every
// column literal.
void SetHead(Job& job, std::vector<double> head);

// One column of one block: costs and previous accumulated costs by x = row -
// base, the rows [a, b) to compute, and where their new accumulated costs go.
struct Column {
    const double* cost;
    const double* previous;
    double* out;  // index j - a
    int32_t base, a, b;
};

enum class ColumnOutcome { Done, Literal, Taint };

void Taint(Job& job, int32_t column);
void LiteralColumn(const Job& job, const Column& col);
ColumnOutcome FastColumn(const Job& job, BlockScratch& w, const Column& col);

// First and last column >= 1 of a cost row that is not +infinity; first >
// last when there is none.
void FiniteSpan(const double* row, int32_t nData, int32_t& first, int32_t& last);

void WaitUntil(const std::atomic<int32_t>& progress, int32_t column);

// Rows [job.firstRow, job.nTarget) in blocks of job.blockRows on the workers
// worth starting, with the row events on the calling thread (RelayRows).
bool RunBlocks(Job& job, const std::function<void(const RowChunk&)>& block, const RowEvents& events);

}  // namespace lumbo::accumulation
