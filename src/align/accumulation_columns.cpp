#include "align/accumulation_columns.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "align/row_relay.h"

namespace lumbo::accumulation {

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

}  // namespace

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

void BlockScratch::Resize(size_t n, int32_t groupColumns, int32_t blockRows) {
    spanFirst.resize(blockRows);
    spanLast.resize(blockRows);
    size = n;
    group = groupColumns;
    costs.resize(n * groupColumns);
    earlier.resize(n * groupColumns);
    columns.resize(n * (groupColumns + 1));
    q.resize(n);
    queueAt.resize(n + 1);
    queueQ.resize(n + 1);
    queueDisplaced.resize(n + 1);
    lastInf.resize(n);
}

int64_t BlockScratch::BytesFor(size_t n, int32_t groupColumns, int32_t blockRows) {
    const int64_t rows = static_cast<int64_t>(n);
    return 8 * blockRows + rows * (8 * (3 * static_cast<int64_t>(groupColumns) + 1) + 8 + 4 + 8 + 8 + 4);
}

int32_t BlockRows(int32_t nLocal) { return std::max(512, nLocal + 1); }

// A block's candidates reach nLocal rows above it, and no block reaches
// beyond the grid.
size_t ScratchRows(int32_t nTarget, int32_t nLocal) {
    const int64_t reach = static_cast<int64_t>(BlockRows(nLocal)) + std::max(nLocal, 1);
    return static_cast<size_t>(std::min<int64_t>(reach, std::max(nTarget, 1))) + 1;
}

int32_t UsefulWorkers(int32_t nData, int32_t workers) {
    // With one group of columns a block starts only once the block before it
    // has finished: a second worker would only hold a second set of arrays.
    if (nData <= kGroup) return 1;
    return std::max(1, workers);
}

void PrepareJob(Job& job, int32_t nTarget, int32_t nData, int32_t nLocal, int32_t firstRow, int32_t workers,
                bool trackExtremes, int32_t blockRows) {
    job.nTarget = nTarget;
    job.nData = nData;
    job.nLocal = nLocal;
    job.firstRow = firstRow;
    job.blockRows = blockRows > 0 ? std::max(blockRows, nLocal + 1) : BlockRows(nLocal);
    job.trackExtremes = trackExtremes;
    if (trackExtremes) {
        job.rowMin.assign(std::max(nTarget, 0), kInf);
        job.rowMax.assign(std::max(nTarget, 0), -kInf);
    }
    const int32_t rows = nTarget - firstRow;
    const int32_t chunks = rows > 0 ? (rows + job.blockRows - 1) / job.blockRows + 1 : 1;
    job.progress.reset(new std::atomic<int32_t>[chunks]);
    for (int32_t k = 0; k < chunks; ++k) job.progress[k].store(0);
    job.scratch.resize(std::max(workers, 1));
    const int64_t reach = static_cast<int64_t>(job.blockRows) + std::max(nLocal, 1);
    job.scratchRows = static_cast<size_t>(std::min<int64_t>(reach, std::max(nTarget, 1))) + 1;
}

void Taint(Job& job, int32_t column) {
    int32_t current = job.literalFrom.load(std::memory_order_relaxed);
    while (column < current && !job.literalFrom.compare_exchange_weak(current, column, std::memory_order_acq_rel)) {
    }
}

// Every candidate of every cell, as they are defined.
void LiteralColumn(const Job& job, const Column& col) {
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
ColumnOutcome FastColumn(const Job& job, BlockScratch& w, const Column& col) {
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

void WaitUntil(const std::atomic<int32_t>& progress, int32_t column) {
    int spins = 0;
    while (progress.load(std::memory_order_acquire) < column) {
        if (++spins < 256) {
            _mm_pause();
        } else {
            std::this_thread::yield();
        }
    }
}

void SetHead(Job& job, std::vector<double> head) {
    job.head = std::move(head);
    for (double h : job.head) {
        if (!(h > -kInf)) job.literalFrom.store(1);
    }
}

bool RunBlocks(Job& job, const std::function<void(const RowChunk&)>& block, const RowEvents& events) {
    const int32_t workers = UsefulWorkers(job.nData, WorkerCount());
    return RelayRows(job.firstRow, job.nTarget, job.blockRows, workers, block, events);
}

}  // namespace lumbo::accumulation
