#include "align/accumulated_cost.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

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

namespace {

// Where the lowest set bit of a cost lies: code = exponent of that bit + 128,
// at most 255 (a zero cost has 255: it constrains nothing). A bit at 2^-128
// or below gives 0, for which no sum counts as exact.
//
// A sum of terms whose lowest bits all lie at or above 2^e is a multiple of
// 2^e; below 2^(64 + e) in magnitude it fits the 64-bit significand of
// extended precision. When the terms are of one sign every partial sum is at
// most the whole, so adding them one by one, in any order, rounds nowhere.
inline uint8_t LowestBitCode(double c) {
    uint64_t bits;
    std::memcpy(&bits, &c, sizeof bits);
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0 && fraction == 0) return 255;
    const uint64_t mantissa = exponent == 0 ? fraction : fraction | (uint64_t{1} << 52);
    const int lowest = (exponent == 0 ? -1074 : exponent - 1075) + __builtin_ctzll(mantissa);
    return static_cast<uint8_t>(std::clamp(lowest + 128, 0, 255));
}

// Magnitudes below which a sum of terms of a given lowest code is exact.
struct ExactLimits {
    long double value[256];
    ExactLimits() {
        value[0] = 0;
        for (int code = 1; code < 256; ++code) value[code] = std::ldexp(1.0L, code - 128 + 64);
    }
};
const ExactLimits kExact;

// First and last column >= 1 of a cost row that is not +infinity; first >
// last when there is none.
void FiniteSpan(const double* row, int32_t nData, int32_t& first, int32_t& last) {
    const __m128d inf = _mm_set1_pd(kInf);
    int32_t i = 1;
    while (i + 2 <= nData && _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(row + i), inf)) == 3) i += 2;
    while (i < nData && row[i] == kInf) ++i;
    first = i;
    if (first >= nData) {
        last = 0;
        return;
    }
    int32_t k = nData - 1;
    while (k - 1 > first && _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(row + k - 1), inf)) == 3) k -= 2;
    while (k > first && row[k] == kInf) --k;
    last = k;
}

// Columns are taken in groups of this many, one cache line of a matrix row:
// a block copies the costs and the earlier blocks' accumulated costs of a
// group into its own arrays, and publishes its progress group by group.
constexpr int32_t kGroup = 8;

// Working arrays of one worker. Row-indexed arrays use x = row - base, where
// base is the first row whose accumulated cost the block's candidates read.
struct BlockScratch {
    size_t size = 0;  // rows from base to the block's end, at most
    std::vector<double> costs;    // kGroup columns of costs, size each
    std::vector<double> earlier;  // kGroup columns of earlier blocks' D, previous column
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

    void Resize(size_t n, int32_t blockRows) {
        spanFirst.resize(blockRows);
        spanLast.resize(blockRows);
        size = n;
        costs.resize(n * kGroup);
        earlier.resize(n * kGroup);
        columns.resize(n * (kGroup + 1));
        q.resize(n);
        queueAt.resize(n + 1);
        queueQ.resize(n + 1);
        queueDisplaced.resize(n + 1);
        lastInf.resize(n);
    }
};

struct Accumulation {
    const Matrix* cost;
    Matrix* d;
    int32_t nTarget;
    int32_t nData;
    int32_t nLocal;
    int32_t blockRows;
    // Extremes of each row's finite cells, in column order.
    std::vector<double> rowMin, rowMax;
    // Columns from this one on are done with every candidate, because a cost
    // or an accumulated cost that is not-a-number or minus infinity was met.
    std::atomic<int32_t> literalFrom{std::numeric_limits<int32_t>::max()};
    // Last column finished by each row block.
    std::unique_ptr<std::atomic<int32_t>[]> progress;
    std::vector<BlockScratch> scratch;
};

// One column of one block: costs and previous accumulated costs by x = row -
// base, the rows [a, b) to compute, and where their new accumulated costs go.
struct Column {
    const double* cost;
    const double* previous;
    double* out;  // index j - a
    int32_t base, a, b;
};

enum class ColumnOutcome { Done, Literal, Taint };

void Taint(Accumulation& job, int32_t column) {
    int32_t current = job.literalFrom.load(std::memory_order_relaxed);
    while (column < current && !job.literalFrom.compare_exchange_weak(current, column, std::memory_order_acq_rel)) {
    }
}

// Every candidate of every cell, as they are defined.
void LiteralColumn(const Accumulation& job, const Column& col) {
    const int32_t N = job.nLocal;
    for (int32_t j = col.a; j < col.b; ++j) {
        const int32_t x = j - col.base;
        double smallest = kInf;
        long double s = 0;
        for (int32_t k = 0; k < N && k < j; ++k) {
            s = s + col.cost[x - k];
            const double candidate = static_cast<double>(col.previous[x - k - 1] + s);
            if (k == 0 || candidate < smallest) smallest = candidate;
        }
        col.out[j - col.a] = smallest;
    }
}

// The candidates that can hold the minimum only.
//
// Candidate k of cell j is round(D[r][i-1] + s_k), r = j - k - 1, s_k the
// running sum of cost[j-k..j][i] in extended precision. In exact arithmetic
// it is q(r) + T(j) with T the prefix sums of the column's costs and
// q(r) = D[r][i-1] - T(r): the candidates of a cell differ by their q alone.
// q and T are formed here in double with a bound on their error, so every
// candidate whose q lies more than twice that bound above the smallest q is
// larger than the smallest candidate and is left out. The others are
// evaluated exactly: s_0 is the cost itself; s_k is the exact sum of the
// window when every partial sum provably fits the 64-bit significand (the
// chain of extended additions then rounds nowhere, whatever its order), and
// otherwise the chain is run as written. Within the bound below, 2^-51 (N + 4)
// times the column's largest magnitudes, lie the rounding of q and T (at most
// N additions in double), of the extended running sum and of the candidate
// itself, with room to spare.
ColumnOutcome FastColumn(const Accumulation& job, BlockScratch& w, const Column& col) {
    const int32_t N = job.nLocal;
    const int32_t base = col.base;
    // Rows [base + first, base + end) hold every candidate of rows [a, b).
    const int32_t first = std::max(col.a - N, 0) - base;
    const int32_t end = col.b - base;
    const double* cost = col.cost;
    const double* previous = col.previous;

    double sum = 0, largestP = 0, magnitudes = 0, lowestC = kInf, highestC = -kInf;
    int32_t lastInf = -1;
    int32_t* const lastInfAt = w.lastInf.data();
    double* const q = w.q.data();
    for (int32_t x = first; x < end; ++x) {
        if (x > first) {
            const double c = cost[x];
            if (c == kInf) {
                lastInf = base + x;
                sum = 0;
            } else if (!(c > -kInf)) {
                return ColumnOutcome::Taint;
            } else {
                sum = sum + c;
                magnitudes = magnitudes + std::fabs(c);
                lowestC = std::min(lowestC, c);
                highestC = std::max(highestC, c);
            }
        }
        const double p = previous[x];
        if (!(p > -kInf)) return ColumnOutcome::Taint;
        if (p != kInf) largestP = std::max(largestP, std::fabs(p));
        lastInfAt[x] = lastInf;
        q[x] = p - sum;
    }
    // Every running sum and every window's sum of magnitudes is at most the
    // column's sum of magnitudes.
    const long double scale = static_cast<long double>(largestP) + 2.0L * magnitudes;
    const long double bound = std::ldexp(static_cast<long double>(N) + 4, -51) * scale + 0x1p-1000L;
    if (!(bound < 0x1p900L)) return ColumnOutcome::Literal;
    const double twoBounds = static_cast<double>(2 * bound);
    const bool oneSign = lowestC >= 0 || highestC <= 0;

    // The sum of the costs of rows (from, to] for the last cell whose best
    // predecessor was not the row before it. When summable is set it is
    // exact, and the next such cell moves it to its own window instead of
    // summing afresh; lowest is a lower bound of the window's lowest bits.
    int32_t from = -1, to = -1;
    long double sigma = 0;
    uint8_t lowest = 255;
    bool summable = false;

    // The smallest q over a cell's rows [lo, j - 1] comes from a queue of
    // rows in increasing order of q: a new row displaces from its back every
    // row whose q is not below its own, and rows before lo leave from its
    // front. Any other row of the window then has its q either in the queue
    // after the front, or among the rows the front displaced, directly or
    // through rows it displaced: the smallest of those bounds the second
    // smallest q of the window from below (rows displaced long ago may lower
    // it further, which only sends a cell to the careful path).
    int32_t* const queueAt = w.queueAt.data() + 1;
    double* const queueQ = w.queueQ.data() + 1;
    double* const queueDisplaced = w.queueDisplaced.data() + 1;
    int32_t head = 0, tail = 0, next = first;
    queueQ[-1] = -kInf;
    for (int32_t j = col.a; j < col.b; ++j) {
        const int32_t x = j - base;
        for (; next < x; ++next) {
            const double v = q[next];
            double displaced = kInf;
            while (queueQ[tail - 1] >= v) {
                --tail;
                displaced = std::min(displaced, std::min(queueQ[tail], queueDisplaced[tail]));
            }
            queueAt[tail] = next;
            queueQ[tail] = v;
            queueDisplaced[tail] = displaced;
            ++tail;
        }
        const double c0 = cost[x];
        double value = kInf;
        if (c0 != kInf) {
            // Rows whose candidates can be finite: r in [lo, j - 1].
            const int32_t lo = std::max(std::max(j - N, 0), lastInfAt[x]) - base;
            while (queueAt[head] < lo) queueQ[head++] = -kInf;
            const double smallest = queueQ[head];
            double second = queueDisplaced[head];
            if (head + 1 < tail) second = std::min(second, queueQ[head + 1]);
            if (smallest != kInf) {
                const double limit = smallest + twoBounds;
                if (second > limit) {
                    // One candidate holds the minimum.
                    const int32_t y = queueAt[head];
                    long double s = 0;
                    if (y == x - 1) {
                        s = s + c0;
                    } else {
                        bool done = false;
                        if (summable) {
                            // Move the known window to (y, x]: through the
                            // union of the two, whose sum bounds every partial
                            // sum on the way, then off the rows before y.
                            long double moved = sigma;
                            uint8_t movedLowest = lowest;
                            for (int32_t z = to + 1; z <= x; ++z) {
                                moved = moved + cost[z];
                                movedLowest = std::min(movedLowest, LowestBitCode(cost[z]));
                            }
                            for (int32_t z = y + 1; z <= from; ++z) {
                                moved = moved + cost[z];
                                movedLowest = std::min(movedLowest, LowestBitCode(cost[z]));
                            }
                            if (std::fabs(moved) < kExact.value[movedLowest]) {
                                long double dropped = 0;
                                for (int32_t z = from + 1; z <= y; ++z) dropped = dropped + cost[z];
                                s = moved - dropped;
                                sigma = s;
                                lowest = movedLowest;
                                from = y;
                                to = x;
                                done = true;
                            }
                        }
                        if (!done) {
                            // The running sum as written, from the cell's own cost up.
                            uint8_t code = 255;
                            for (int32_t z = x; z > y; --z) {
                                s = s + cost[z];
                                code = std::min(code, LowestBitCode(cost[z]));
                            }
                            from = y;
                            to = x;
                            sigma = s;
                            lowest = code;
                            summable = oneSign && std::fabs(s) < kExact.value[code];
                        }
                    }
                    value = static_cast<double>(previous[y] + s);
                } else {
                    // Several may: the running sum as written, every one of
                    // them in candidate order.
                    int32_t far = lo;
                    while (q[far] > limit) ++far;
                    bool first = true;
                    long double s = 0;
                    for (int32_t y = x - 1; y >= far; --y) {
                        s = s + cost[y + 1];
                        if (q[y] > limit) continue;
                        const double candidate = static_cast<double>(previous[y] + s);
                        if (first || candidate < value) value = candidate;
                        first = false;
                    }
                }
            }
        }
        col.out[j - col.a] = value;
    }
    return ColumnOutcome::Done;
}

inline void WaitUntil(const std::atomic<int32_t>& progress, int32_t column) {
    int spins = 0;
    while (progress.load(std::memory_order_acquire) < column) {
        if (++spins < 256) {
            _mm_pause();
        } else {
            std::this_thread::yield();
        }
    }
}

// Rows [a, b) of D, column group by column group. The candidates of a row
// reach back nLocal rows, into earlier blocks; a group starts once those
// blocks have published the group before it, and the earlier blocks' values
// are copied in then, so two workers never share a cache line they write.
void AccumulateBlock(Accumulation& job, const RowChunk& chunk) {
    const Matrix& costMatrix = *job.cost;
    Matrix& d = *job.d;
    const int32_t a = chunk.begin;
    const int32_t b = chunk.end;
    const int32_t nData = job.nData;
    const int32_t N = job.nLocal;
    const int32_t base = std::max(a - std::max(N, 1), 0);
    const int32_t len = b - base;
    const int32_t own = a - base;  // x of the block's first row
    BlockScratch& w = job.scratch[chunk.worker];

    // Outside the span of its finite costs a row's D is +infinity.
    int32_t from = nData, to = 0;
    int32_t* const spanFirst = w.spanFirst.data();
    int32_t* const spanLast = w.spanLast.data();
    for (int32_t j = a; j < b; ++j) {
        int32_t first, last;
        FiniteSpan(costMatrix[j], nData, first, last);
        spanFirst[j - a] = first;
        spanLast[j - a] = last;
        if (first <= last) {
            from = std::min(from, first);
            to = std::max(to, last);
        }
    }
    // Blocks whose rows the candidates of this one reach back to.
    const int32_t oldest = std::max<int32_t>(0, (a - std::max(N, 1) - 1) / job.blockRows);
    std::atomic<int32_t>& mine = job.progress[chunk.index];
    // However this block ends, the blocks after it must not wait for it.
    struct Finished {
        std::atomic<int32_t>& progress;
        ~Finished() { progress.store(std::numeric_limits<int32_t>::max(), std::memory_order_release); }
    } finished{mine};

    // The block's own rows get their first cell; rows from nLocal on are
    // +infinity there, whichever block they belong to.
    if (nData > 0) {
        for (int32_t j = std::max(a, N); j < b; ++j) d[j][0] = kInf;
    }
    double* const columns = w.columns.data();
    for (int32_t x = 0; x < len; ++x) columns[x] = base + x < N ? d[base + x][0] : kInf;

    for (int32_t i0 = 1; i0 < nData;) {
        const int32_t i1 = std::min((i0 / kGroup + 1) * kGroup, nData);  // group [i0, i1)
        const int32_t count = i1 - i0;
        for (int32_t k = oldest; k < chunk.index; ++k) WaitUntil(job.progress[k], i1 - 2);
        int32_t literalFrom = job.literalFrom.load(std::memory_order_acquire);
        const bool anyCosts = (i1 > from && i0 <= to) || literalFrom < i1;
        // Costs of the group, and the earlier blocks' D of the columns before.
        if (anyCosts) {
            for (int32_t x = 1; x < len; ++x) {
                const double* row = costMatrix[base + x] + i0;
                for (int32_t c = 0; c < count; ++c) w.costs[c * w.size + x] = row[c];
            }
        }
        // The next group's costs are in another cache line of every row:
        // fetch them while this group is computed.
        if (i1 < nData && i1 <= to) {
            for (int32_t x = 1; x < len; ++x) __builtin_prefetch(costMatrix[base + x] + i1);
        }
        for (int32_t x = 0; x < own; ++x) {
            const double* row = d[base + x] + i0 - 1;
            for (int32_t c = 0; c < count; ++c) w.earlier[c * w.size + x] = row[c];
        }
        for (int32_t i = i0; i < i1; ++i) {
            const int32_t c = i - i0;
            double* const previous = columns + c * w.size;
            double* const current = previous + w.size + own;  // index j - a
            for (int32_t x = 0; x < own; ++x) previous[x] = w.earlier[c * w.size + x];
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
            const Column col{w.costs.data() + c * w.size, previous, current, base, a, b};
            if (!literal && top < bottom) {
                const Column rows{col.cost, col.previous, col.out + (top - a), base, top, bottom};
                const ColumnOutcome outcome = N >= 2 ? FastColumn(job, w, rows) : ColumnOutcome::Literal;
                if (outcome == ColumnOutcome::Taint) {
                    Taint(job, i);
                    literalFrom = std::min(literalFrom, i);
                }
                literal = outcome != ColumnOutcome::Done;
            }
            double* const rowMax = job.rowMax.data() + a;
            double* const rowMin = job.rowMin.data() + a;
            if (literal) {
                LiteralColumn(job, col);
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
        for (int32_t j = a; j < b; ++j) {
            double* const row = d[j] + i0;
            const double* value = columns + w.size + own + (j - a);
            for (int32_t c = 0; c < count; ++c) row[c] = value[c * w.size];
        }
        // The group's last column is the next group's previous one.
        std::memcpy(columns + own, columns + count * w.size + own, (b - a) * sizeof(double));
        mine.store(i1 - 1, std::memory_order_release);
        i0 = i1;
    }
}

}  // namespace

bool AccumulateCosts(const Matrix& cost, int32_t nLocal, Matrix& d, std::vector<double>& dLocal,
                     long double& minD, long double& maxD, const RowEvents& events) {
    const int32_t nTarget = cost.Rows();
    const int32_t nData = cost.Cols();

    // The first column's finite head is written here; its +infinity tail
    // (rows from nLocal on) by the block that owns each row, so that the
    // pages of a fresh D are first touched on the worker threads rather than
    // all at once on the calling one.
    if (nTarget > 0 && nData > 0) d[0][0] = cost[0][0];
    for (int32_t j = 1; j < nLocal && j < nTarget; ++j) d[j][0] = d[j - 1][0] + cost[j][0];
    if (nLocal <= 0 && nTarget > 0 && nData > 0) d[0][0] = kInf;
    for (int32_t i = 1; i < nData; ++i) d[0][i] = kInf;
    dLocal.assign(nLocal > 0 ? nLocal : 0, 0.0);
    maxD = -kInfExt;
    minD = kInfExt;

    Accumulation job;
    job.cost = &cost;
    job.d = &d;
    job.nTarget = nTarget;
    job.nData = nData;
    job.nLocal = nLocal;
    job.blockRows = std::max(512, nLocal + 1);
    job.rowMin.assign(std::max(nTarget, 0), kInf);
    job.rowMax.assign(std::max(nTarget, 0), -kInf);
    for (int32_t j = 0; j < std::min(std::max(nLocal, 1), nTarget) && nData > 0; ++j) {
        if (!(d[j][0] > -kInf)) job.literalFrom.store(1);
    }
    const int32_t chunks = nTarget > 1 ? (nTarget - 1 + job.blockRows - 1) / job.blockRows + 1 : 1;
    job.progress.reset(new std::atomic<int32_t>[chunks]);
    for (int32_t k = 0; k < chunks; ++k) job.progress[k].store(0);
    const int32_t workers = WorkerCount();
    job.scratch.resize(workers);
    const size_t window = static_cast<size_t>(job.blockRows) + std::max(nLocal, 1) + 1;
    for (BlockScratch& w : job.scratch) w.Resize(window, job.blockRows);

    const bool finished = RelayRows(
        1, nTarget, job.blockRows, workers, [&](const RowChunk& chunk) { AccumulateBlock(job, chunk); }, events);
    if (!finished && nData > 0) {
        // Rows no block reached still get their +infinity first cell.
        for (int32_t j = std::max(nLocal, 1); j < nTarget; ++j) d[j][0] = kInf;
    }

    for (int32_t j = 1; j < nTarget; ++j) {
        if (job.rowMax[j] > maxD) maxD = job.rowMax[j];
        if (job.rowMin[j] < minD) minD = job.rowMin[j];
    }
    return finished;
}

}  // namespace lumbo
