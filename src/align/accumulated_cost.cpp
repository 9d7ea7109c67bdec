#include "align/accumulated_cost.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include "align/accumulation_block.h"
#include "align/row_relay.h"

namespace lumbo {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr long double kInfExt = std::numeric_limits<long double>::infinity();

}  // namespace

OpenColumns BandOpenColumns(int64_t j, int64_t nTarget, int64_t nData, int32_t nLocal) {
    const int64_t span = static_cast<int64_t>(nLocal) + 1;
    // With span <= 0 the third condition, j >= span * (i + 1), holds everywhere.
    if (span <= 0) return {0, -1};
    // Open when i <= j + 1, i >= nData - nTarget + j, i >= trunc(j / span)
    // and span * (nData - 1 - i) >= nTarget - 1 - j.
    const int64_t remaining = nTarget - 1 - j;
    const int64_t tailRows = remaining > 0 ? (remaining + span - 1) / span : 0;
    const int64_t first = std::max<int64_t>({0, nData - nTarget + j, j / span});
    const int64_t last = std::min<int64_t>({nData - 1, j + 1, nData - 1 - tailRows});
    return {first, last};
}

void CloseBand(Matrix& cost, int32_t nLocal) {
    const int32_t nTarget = cost.Rows();
    const int32_t nData = cost.Cols();
    auto closeRows = [&](int32_t begin, int32_t end) {
        for (int32_t j = begin; j < end; ++j) {
            double* row = cost[j];
            const OpenColumns open = BandOpenColumns(j, nTarget, nData, nLocal);
            if (open.first > open.last) {
                std::fill(row, row + nData, kInf);
                continue;
            }
            std::fill(row, row + open.first, kInf);
            std::fill(row + open.last + 1, row + nData, kInf);
        }
    };
    const int64_t cells = static_cast<int64_t>(nTarget) * nData;
    const int32_t workers = cells < (1 << 20) ? 1 : std::min(WorkerCount(), nTarget);
    if (workers <= 1) {
        closeRows(0, nTarget);
        return;
    }
    const auto closeSlice = [&](int32_t w) {
        const int32_t begin = static_cast<int32_t>(static_cast<int64_t>(nTarget) * w / workers);
        const int32_t end = static_cast<int32_t>(static_cast<int64_t>(nTarget) * (w + 1) / workers);
        closeRows(begin, end);
    };
    std::vector<std::thread> threads = StartWorkers(workers, closeSlice);
    // The slices of threads the system refused are closed here.
    for (auto w = static_cast<int32_t>(threads.size()); w < workers; ++w) closeSlice(w);
    for (std::thread& t : threads) t.join();
}

void CloseBandRow(double* row, int32_t j, int32_t nTarget, int32_t nData, int32_t nLocal) {
    const OpenColumns open = BandOpenColumns(j, nTarget, nData, nLocal);
    if (open.first > open.last) {
        std::fill(row, row + nData, kInf);
        return;
    }
    std::fill(row, row + open.first, kInf);
    std::fill(row + open.last + 1, row + nData, kInf);
}

namespace {

using accumulation::Job;

// The whole matrices: costs read from Cost, every accumulated cost written
// into D.
struct MatrixStorage {
    const Matrix& cost;
    Matrix& d;
    int32_t nLocal;

    void Begin(const RowChunk& chunk, int32_t) {
        // The block's own rows get their first cell; rows from nLocal on are
        // +infinity there, whichever block they belong to.
        if (d.Cols() > 0) {
            for (int32_t j = std::max(chunk.begin, nLocal); j < chunk.end; ++j) d[j][0] = kInf;
        }
    }
    const double* CostRow(const RowChunk&, int32_t j) const { return cost[j]; }
    const double* EarlierRow(const RowChunk&, int32_t r) const { return d[r]; }
    void Store(const RowChunk& chunk, int32_t i0, int32_t count, const double* columns, size_t stride,
               int32_t own) {
        for (int32_t j = chunk.begin; j < chunk.end; ++j) {
            double* const row = d[j] + i0;
            const double* value = columns + stride + own + (j - chunk.begin);
            for (int32_t c = 0; c < count; ++c) row[c] = value[c * stride];
        }
    }
};

}  // namespace

std::vector<double> AccumulationHead(int32_t nTarget, int32_t nData, int32_t nLocal,
                                     const std::function<double(int32_t j)>& firstColumnCost) {
    std::vector<double> head;
    if (nTarget <= 0 || nData <= 0) return head;
    head.reserve(std::max(0, std::min(nLocal, nTarget)));
    for (int32_t j = 0; j < nLocal && j < nTarget; ++j) {
        head.push_back(j == 0 ? firstColumnCost(0) : head[j - 1] + firstColumnCost(j));
    }
    return head;
}

int64_t AccumulationScratchBytes(int32_t nTarget, int32_t nData, int32_t nLocal) {
    using namespace accumulation;
    const int32_t workers = UsefulWorkers(nData, WorkerCount());
    const int64_t perWorker = BlockScratch::BytesFor(ScratchRows(nTarget, nLocal), GroupColumns(nData), BlockRows(nLocal));
    // Per worker, and the extremes of every row.
    return workers * perWorker + 16 * static_cast<int64_t>(std::max(nTarget, 0));
}

bool AccumulateCosts(const Matrix& cost, int32_t nLocal, Matrix& d, std::vector<double>& dLocal,
                     long double& minD, long double& maxD, const RowEvents& events) {
    const int32_t nTarget = cost.Rows();
    const int32_t nData = cost.Cols();

    Job job;
    accumulation::PrepareJob(job, nTarget, nData, nLocal, 1, accumulation::UsefulWorkers(nData, WorkerCount()));
    accumulation::SetHead(job, AccumulationHead(nTarget, nData, nLocal, [&cost](int32_t j) { return cost[j][0]; }));
    // The first column's finite head is written here; its +infinity tail
    // (rows from nLocal on) by the block that owns each row, so that the
    // pages of a fresh D are first touched on the worker threads rather than
    // all at once on the calling one.
    for (size_t j = 0; j < job.head.size(); ++j) d[j][0] = job.head[j];
    if (nLocal <= 0 && nTarget > 0 && nData > 0) d[0][0] = kInf;
    for (int32_t i = 1; i < nData; ++i) d[0][i] = kInf;
    dLocal.assign(nLocal > 0 ? nLocal : 0, 0.0);

    MatrixStorage storage{cost, d, nLocal};
    const bool finished = accumulation::RunBlocks(
        job, [&](const RowChunk& chunk) { accumulation::AccumulateBlock(job, storage, chunk); }, events);
    if (!finished && nData > 0) {
        // Rows no block reached still get their +infinity first cell.
        for (int32_t j = std::max(nLocal, 1); j < nTarget; ++j) d[j][0] = kInf;
    }
    AccumulatedExtremes(job.rowMin, job.rowMax, minD, maxD);
    return finished;
}

void AccumulatedExtremes(const std::vector<double>& rowMin, const std::vector<double>& rowMax, long double& minD,
                         long double& maxD) {
    maxD = -kInfExt;
    minD = kInfExt;
    for (size_t j = 1; j < rowMax.size(); ++j) {
        if (rowMax[j] > maxD) maxD = rowMax[j];
        if (rowMin[j] < minD) minD = rowMin[j];
    }
}

}  // namespace lumbo
