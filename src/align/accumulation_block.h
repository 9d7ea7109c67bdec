#pragma once
// One block of rows of the accumulation, column group by column group, over
// a storage that says where the costs come from and where the accumulated
// costs go: the whole matrices (accumulated_cost.cpp) or the lean run's trace
// bits and stored rows (lean_accumulation.cpp). Internal to src/align.
//
// A storage provides, for a block (a RowChunk) whose candidates read rows
// from base on:
//   void Begin(const RowChunk&, int32_t base)          before anything else
//   const double* CostRow(const RowChunk&, int32_t j)   costs of row j, band closed, j in [base, end)
//   const double* EarlierRow(const RowChunk&, int32_t r) D of row r, r in [base, begin)
//   void Store(const RowChunk&, int32_t i0, int32_t count, const double* columns, size_t stride, int32_t own)
//       the group's values: D[j][i0 + c] = columns[(c + 1) * stride + own + j - begin],
//       D[j][i0 - 1] = columns[own + j - begin]
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "align/accumulation_columns.h"
#include "align/row_relay.h"

namespace lumbo::accumulation {

// Rows [a, b) of D, column group by column group. The candidates of a row
// reach back nLocal rows, into earlier blocks; a group starts once those
// blocks have published the group before it, and the earlier blocks' values
// are copied in then, so two workers never share a cache line they write.
template <typename Storage>
void AccumulateBlock(Job& job, Storage& storage, const RowChunk& chunk) {
    const int32_t a = chunk.begin;
    const int32_t b = chunk.end;
    const int32_t nData = job.nData;
    const int32_t N = job.nLocal;
    const int32_t base = std::max(a - std::max(N, 1), 0);
    const int32_t len = b - base;
    const int32_t own = a - base;  // x of the block's first row
    BlockScratch& w = job.scratch[chunk.worker];
    if (w.size != job.scratchRows) w.Resize(job.scratchRows, GroupColumns(nData), job.blockRows);
    const size_t size = w.size;

    // However this block ends, the blocks after it must not wait for it.
    std::atomic<int32_t>& mine = job.progress[chunk.index];
    struct Finished {
        std::atomic<int32_t>& progress;
        ~Finished() { progress.store(std::numeric_limits<int32_t>::max(), std::memory_order_release); }
    } finished{mine};

    storage.Begin(chunk, base);

    // Outside the span of its finite costs a row's D is +infinity.
    int32_t from = nData, to = 0;
    int32_t* const spanFirst = w.spanFirst.data();
    int32_t* const spanLast = w.spanLast.data();
    for (int32_t j = a; j < b; ++j) {
        int32_t first, last;
        FiniteSpan(storage.CostRow(chunk, j), nData, first, last);
        spanFirst[j - a] = first;
        spanLast[j - a] = last;
        if (first <= last) {
            from = std::min(from, first);
            to = std::max(to, last);
        }
    }
    // Blocks whose rows the candidates of this one reach back to.
    const int32_t oldest = std::max<int32_t>(0, (a - std::max(N, 1) - job.firstRow) / job.blockRows);

    double* const columns = w.columns.data();
    for (int32_t x = 0; x < len; ++x) columns[x] = job.FirstColumn(base + x);

    for (int32_t i0 = 1; i0 < nData;) {
        const int32_t i1 = std::min((i0 / kGroup + 1) * kGroup, nData);  // group [i0, i1)
        const int32_t count = i1 - i0;
        for (int32_t k = oldest; k < chunk.index; ++k) WaitUntil(job.progress[k], i1 - 2);
        int32_t literalFrom = job.literalFrom.load(std::memory_order_acquire);
        const bool anyCosts = (i1 > from && i0 <= to) || literalFrom < i1;
        // Costs of the group, and the earlier blocks' D of the columns before.
        if (anyCosts) {
            for (int32_t x = 1; x < len; ++x) {
                const double* row = storage.CostRow(chunk, base + x) + i0;
                for (int32_t c = 0; c < count; ++c) w.costs[c * size + x] = row[c];
            }
        }
        // The next group's costs are in another cache line of every row:
        // fetch them while this group is computed.
        if (i1 < nData && i1 <= to) {
            for (int32_t x = 1; x < len; ++x) __builtin_prefetch(storage.CostRow(chunk, base + x) + i1);
        }
        for (int32_t x = 0; x < own; ++x) {
            const double* row = storage.EarlierRow(chunk, base + x) + i0 - 1;
            for (int32_t c = 0; c < count; ++c) w.earlier[c * size + x] = row[c];
        }
        for (int32_t i = i0; i < i1; ++i) {
            const int32_t c = i - i0;
            double* const previous = columns + c * size;
            double* const current = previous + size + own;  // index j - a
            for (int32_t x = 0; x < own; ++x) previous[x] = w.earlier[c * size + x];
            bool literal = i >= literalFrom;
            // Rows of this column with a finite cost lie within [top, bottom).
            int32_t top = a, bottom = b;
            if (!literal) {
                while (top < bottom && (i < spanFirst[top - a] || i > spanLast[top - a])) ++top;
                while (bottom > top && (i < spanFirst[bottom - 1 - a] || i > spanLast[bottom - 1 - a])) --bottom;
                // Every cost of the other rows is +infinity: so is every candidate.
                std::fill(current, current + (top - a), kInf);
                std::fill(current + (bottom - a), current + (b - a), kInf);
            }
            const Column col{w.costs.data() + c * size, previous, current, base, a, b};
            if (!literal && top < bottom) {
                const Column rows{col.cost, col.previous, col.out + (top - a), base, top, bottom};
                const ColumnOutcome outcome = N >= 2 ? FastColumn(job, w, rows) : ColumnOutcome::Literal;
                if (outcome == ColumnOutcome::Taint) {
                    Taint(job, i);
                    literalFrom = std::min(literalFrom, i);
                }
                literal = outcome != ColumnOutcome::Done;
            }
            if (literal) LiteralColumn(job, col);
            if (!job.trackExtremes) continue;
            double* const rowMax = job.rowMax.data() + a;
            double* const rowMin = job.rowMin.data() + a;
            if (literal) {
                for (int32_t k = 0; k < b - a; ++k) {
                    // Finite values only; of equal ones the first stays.
                    const double value = current[k];
                    if (value < kInf) {
                        if (value > rowMax[k]) rowMax[k] = value;
                        if (value < rowMin[k]) rowMin[k] = value;
                    }
                }
            } else {
                // Finite or +infinity, never minus zero: any order will do.
                const __m128d inf = _mm_set1_pd(kInf);
                const __m128d minusInf = _mm_set1_pd(-kInf);
                int32_t k = 0;
                for (; k + 2 <= b - a; k += 2) {
                    const __m128d v = _mm_loadu_pd(current + k);
                    const __m128d finite = _mm_cmplt_pd(v, inf);
                    const __m128d forMax = _mm_or_pd(_mm_and_pd(finite, v), _mm_andnot_pd(finite, minusInf));
                    _mm_storeu_pd(rowMax + k, _mm_max_pd(_mm_loadu_pd(rowMax + k), forMax));
                    _mm_storeu_pd(rowMin + k, _mm_min_pd(_mm_loadu_pd(rowMin + k), v));
                }
                for (; k < b - a; ++k) {
                    if (current[k] < kInf) rowMax[k] = std::max(rowMax[k], current[k]);
                    rowMin[k] = std::min(rowMin[k], current[k]);
                }
            }
        }
        storage.Store(chunk, i0, count, columns, size, own);
        // The group's last column is the next group's previous one.
        std::memcpy(columns + own, columns + count * size + own, (b - a) * sizeof(double));
        mine.store(i1 - 1, std::memory_order_release);
        i0 = i1;
    }
}

}  // namespace lumbo::accumulation
