#include "align/lean_accumulation.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "align/accumulated_cost.h"
#include "align/accumulation_block.h"

namespace lumbo {

namespace {

using accumulation::Job;
using accumulation::kInf;

// Blocks in flight at once never exceed the workers; their last rows are
// kept in a ring with two slots to spare.
int32_t RingSlots(int32_t workers) { return workers + 2; }

// Grows a buffer to at least n doubles, without initialising it.
void Reserve(std::unique_ptr<double[]>& buffer, size_t& size, size_t n) {
    if (size >= n) return;
    buffer.reset(new double[n]);
    size = n;
}

// Costs and D rows for the blocks of one pass. A block computes its own
// costs (and those of the rows above it that its candidates read), reads the
// rows before it from the block before it, or for the first block from the
// rows that start the pass, and hands every row it computes to where it is
// kept. Every value read was written first: a block's costs in Begin, a
// row's first cell in Begin and the others group by group in Store.
class LeanStorage {
public:
    LeanStorage(const CostRows& costs, const Job& job, int32_t workers,
                std::function<const double*(int32_t r)> startRow, std::function<double*(int32_t j)> rowOut,
                TraceBits* bits, LeanScratch& scratch)
        : costs_(costs),
          job_(job),
          band_(std::max(job.nLocal, 1)),
          slots_(RingSlots(workers)),
          startRow_(std::move(startRow)),
          rowOut_(std::move(rowOut)),
          bits_(bits),
          scratch_(scratch) {
        if (scratch_.workers.size() < static_cast<size_t>(workers)) scratch_.workers.resize(workers);
        Reserve(scratch_.ring, scratch_.ringSize, static_cast<size_t>(slots_) * band_ * static_cast<size_t>(job.nData));
    }

    void Begin(const RowChunk& chunk, int32_t base) {
        LeanScratch::Worker& w = Ensure(chunk.worker);
        const int32_t nData = job_.nData;
        const int32_t a = chunk.begin, b = chunk.end;
        // Costs of rows base + 1 ... b - 1, the band closed.
        w.base = base;
        CostExtremes unused;
        for (int32_t r = base + 1; r < b; ++r) {
            double* row = w.costs.get() + static_cast<size_t>(r - base) * nData;
            costs_.Row(r, row, unused, w.costScratch.data());
            CloseBandRow(row, r, costs_.Rows(), nData, job_.nLocal);
        }
        // The ring slot this block's last rows go to was last read by the
        // block slots - 1 before this one: it must be done.
        if (chunk.index + 1 >= slots_) {
            accumulation::WaitUntil(job_.progress[chunk.index + 1 - slots_], std::numeric_limits<int32_t>::max());
        }
        double* tail = Tail(chunk.index);
        for (int32_t j = a; j < b; ++j) {
            double* out = rowOut_ ? rowOut_(j) : nullptr;
            double* ring = j >= b - band_ ? tail + static_cast<size_t>(j - (b - band_)) * nData : nullptr;
            w.out[j - a] = out;
            w.ring[j - a] = ring;
            const double first = job_.FirstColumn(j);
            if (nData > 0) {
                if (out) out[0] = first;
                if (ring) ring[0] = first;
            }
        }
    }

    const double* CostRow(const RowChunk& chunk, int32_t j) const {
        const LeanScratch::Worker& w = scratch_.workers[chunk.worker];
        return w.costs.get() + static_cast<size_t>(j - w.base) * job_.nData;
    }

    const double* EarlierRow(const RowChunk& chunk, int32_t r) const {
        if (chunk.index == 0) return startRow_(r);
        const int32_t a = chunk.begin;
        return Tail(chunk.index - 1) + static_cast<size_t>(r - (a - band_)) * job_.nData;
    }

    void Store(const RowChunk& chunk, int32_t i0, int32_t count, const double* columns, size_t stride,
               int32_t own) {
        const LeanScratch::Worker& w = scratch_.workers[chunk.worker];
        for (int32_t j = chunk.begin; j < chunk.end; ++j) {
            const double* values = columns + own + (j - chunk.begin);  // column i0 - 1, then i0 ...
            if (bits_) bits_->StoreRun(j, i0, count, values, stride);
            for (double* row : {w.out[j - chunk.begin], w.ring[j - chunk.begin]}) {
                if (!row) continue;
                for (int32_t c = 0; c < count; ++c) row[i0 + c] = values[(c + 1) * stride];
            }
        }
    }

    static int64_t BytesFor(int32_t nData, int32_t nLocal, int32_t workers, size_t costScratch) {
        const int64_t band = std::max(nLocal, 1);
        const int64_t blockRows = accumulation::BlockRows(nLocal);
        const int64_t perWorker = 8 * (blockRows + band) * nData + 16 * blockRows + 8 * static_cast<int64_t>(costScratch);
        return workers * perWorker + RingSlots(workers) * band * nData * 8;
    }

private:
    LeanScratch::Worker& Ensure(int32_t worker) {
        LeanScratch::Worker& w = scratch_.workers[worker];
        const size_t blockRows = static_cast<size_t>(job_.blockRows);
        const size_t rows = std::min<size_t>(blockRows, static_cast<size_t>(job_.nTarget - job_.firstRow));
        Reserve(w.costs, w.costsSize, (rows + band_) * static_cast<size_t>(job_.nData));
        if (w.costScratch.size() < costs_.ScratchSize()) w.costScratch.resize(costs_.ScratchSize());
        if (w.out.size() < blockRows) {
            w.out.resize(blockRows);
            w.ring.resize(blockRows);
        }
        return w;
    }

    // The ring slot of a block's last rows.
    double* Tail(int32_t index) const { return scratch_.ring.get() + SlotOffset(index); }
    size_t SlotOffset(int32_t index) const {
        return static_cast<size_t>(index % slots_) * band_ * static_cast<size_t>(job_.nData);
    }

    const CostRows& costs_;
    const Job& job_;
    int32_t band_;
    int32_t slots_;
    std::function<const double*(int32_t r)> startRow_;
    std::function<double*(int32_t j)> rowOut_;
    TraceBits* bits_;
    LeanScratch& scratch_;
};

}  // namespace

bool AccumulateLean(const CostRows& costs, int32_t nLocal, const std::vector<double>& head, TraceBits& bits,
                    DCheckpoints& checkpoints, long double& minD, long double& maxD, const RowEvents& events) {
    const int32_t nTarget = costs.Rows();
    const int32_t nData = costs.Cols();
    const int32_t workers = accumulation::UsefulWorkers(nData, WorkerCount());
    Job job;
    accumulation::PrepareJob(job, nTarget, nData, nLocal, 1, workers);
    accumulation::SetHead(job, head);
    // Row 0: the first cell, +infinity after it.
    if (nTarget > 0 && nData > 0) {
        double* row0 = checkpoints.Row(0);
        row0[0] = job.FirstColumn(0);
        for (int32_t i = 1; i < nData; ++i) row0[i] = kInf;
        bits.StoreRun(0, 1, nData - 1, row0, 1);
    }

    LeanScratch scratch;
    LeanStorage storage(
        costs, job, workers, [&checkpoints](int32_t r) { return checkpoints.Row(r); },
        [&checkpoints](int32_t j) { return checkpoints.Row(j); }, &bits, scratch);
    const bool finished = accumulation::RunBlocks(
        job, [&](const RowChunk& chunk) { accumulation::AccumulateBlock(job, storage, chunk); }, events);
    AccumulatedExtremes(job.rowMin, job.rowMax, minD, maxD);
    return finished;
}

void RecomputeRows(const CostRows& costs, int32_t nLocal, const std::vector<double>& head, int32_t from,
                   int32_t last, const std::function<const double*(int32_t r)>& startRow,
                   const std::function<double*(int32_t j)>& rowOut, LeanScratch& scratch) {
    const int32_t nTarget = costs.Rows();
    const int32_t nData = costs.Cols();
    if (from < 1 || last < from || last >= nTarget) return;
    const int32_t workers = accumulation::UsefulWorkers(nData, WorkerCount());
    Job job;
    // Blocks of half the usual height: a pass of a few hundred rows still
    // runs on two threads.
    accumulation::PrepareJob(job, last + 1, nData, nLocal, from, workers, false, 256);
    accumulation::SetHead(job, head);
    LeanStorage storage(costs, job, workers, startRow, rowOut, nullptr, scratch);
    if (last + 1 - from <= job.blockRows) {
        // One block: on this thread, without starting any.
        accumulation::AccumulateBlock(job, storage, RowChunk{0, from, last + 1, 0});
        return;
    }
    accumulation::RunBlocks(
        job, [&](const RowChunk& chunk) { accumulation::AccumulateBlock(job, storage, chunk); }, RowEvents{});
}

int64_t LeanAccumulationBytes(int32_t nTarget, int32_t nData, int32_t nLocal) {
    const int32_t workers = accumulation::UsefulWorkers(nData, WorkerCount());
    return AccumulationScratchBytes(nTarget, nData, nLocal) +
           LeanStorage::BytesFor(nData, nLocal, workers, static_cast<size_t>(std::max(nData, 1)) + 1);
}

}  // namespace lumbo
