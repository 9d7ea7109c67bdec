/*
 * Computes the forward sums column by column. For each column, one team Run hands each member its
 * share of eight-row kernel blocks and then its share of the next column's emission terms. After
 * that Run, the calling thread adds the hiatus recurrence, picks the column's power-of-two
 * exponent and gives the column to the sink. The buffers live in the object and must be zero
 * between passes, so every exit zeroes the rows this pass wrote.
 */
#include "posterior/forward_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "posterior/fast_exp.h"
#include "posterior/flush_denormals.h"
#include "posterior/forward_kernel.h"

namespace lumbo::posterior {

// a[0] stays 0 because runs are at least one row long. Scaling by a whole power of two is exact
// while the result stays normal: a prior of 0.25 with previousExponent -3 gives 2.
std::vector<double> ScaledRuns(const RunLengthPrior& prior, int32_t previousExponent) {
    std::vector<double> a(static_cast<size_t>(prior.NLocal()) + 1, 0.0);
    for (int32_t L = 1; L <= prior.NLocal(); ++L) a[L] = std::ldexp(prior.Run(L), -previousExponent);
    return a;
}

double ScaledHiatusEntry(const RunLengthPrior& prior, int32_t previousExponent) {
    return std::ldexp(prior.Hiatus(), -previousExponent);
}

ForwardPass::ForwardPass(const Lattice& lattice, const RunLengthPrior& prior, EmissionModel emission,
                         ColumnTeam& team)
    : lattice_(lattice), prior_(prior), emission_(emission), team_(team) {}

// hi < lo happens when a member's share is empty. CostColumn writes the costs of rows lo ... hi
// into out, and EmissionTerms then replaces each cost with its emission term in place.
void ForwardPass::EmissionColumn(int32_t i, int32_t lo, int32_t hi, double* out) const {
    if (hi < lo) return;
    lattice_.CostColumn(i, lo, hi, out);
    EmissionTerms(out, hi - lo + 1, emission_.kappa, emission_.shift);
}

namespace {

// Splits n items into `parts` consecutive shares: the share of part p.
struct Share {
    int32_t begin, end;
};
// The 64-bit products keep n * (p + 1) from overflowing. The shares meet end to end and cover 0
// ... n exactly: n = 10 with parts = 3 gives 0-3, 3-6 and 6-10.
Share ShareOf(int32_t n, int32_t parts, int32_t p) {
    return {static_cast<int32_t>(static_cast<int64_t>(n) * p / parts),
            static_cast<int32_t>(static_cast<int64_t>(n) * (p + 1) / parts)};
}

// Zeroes the rows of `stale` that `next` will not overwrite (the open rows
// never move back, so those are the rows below next.lo).
ColumnRows Within(const ColumnRows& a, const ColumnRows& b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// When next is empty, every stale row is cleared. Otherwise only the rows below next.lo are
// cleared: stale 3 ... 10 with next 6 ... 12 clears 3 ... 5, and the next column overwrites rows 6
// ... 10.
void ZeroStale(double* rowZero, const ColumnRows& stale, const ColumnRows& next) {
    if (stale.hi < stale.lo) return;
    const int32_t end = next.hi >= next.lo ? std::min(stale.hi, next.lo - 1) : stale.hi;
    if (end >= stale.lo) std::fill(rowZero + stale.lo, rowZero + end + 1, 0.0);
}

}  // namespace

PassOutcome ForwardPass::Run(int32_t first, int32_t last, const double* startValues, int32_t startExponent,
                             ColumnSink* sink, const std::function<bool(int32_t column)>& keepGoing,
                             const ColumnLimits* limits) {
    // Hiatuses need both the lattice's permission and a positive hiatus prior; without them only
    // five buffers are used.
    const int32_t nT = lattice_.Rows(), nD = lattice_.Cols(), N = lattice_.NLocal();
    const bool hiatuses = lattice_.Hiatuses() && prior_.Hiatus() > 0;
    // Row r of a buffer is at index r + pad: the kernel reads down to row
    // -N-1 and up to 8 rows past the last open one.
    const int32_t pad = N + 2;
    // Row -N-2 sits at index 0. The kernel reads at most seven rows past rows.hi, so at most row
    // nT + 6, which the 16 extra slots cover.
    const size_t size = static_cast<size_t>(nT) + pad + 16;
    for (int b = 0; b < (hiatuses ? 7 : 5); ++b) {
        // A buffer is reassigned only when its size changes; a reused buffer is assumed to be all
        // zero, which the cleanup below keeps true.
        if (buffers_[b].size() != size) buffers_[b].assign(size, 0.0);
    }
    double* prev = buffers_[0].data() + pad;
    double* cur = buffers_[1].data() + pad;
    // The emission slots are indexed by column % 3. Column i reads slot i % 3 while the team fills
    // slot (i + 1) % 3, so column i - 1's terms stay intact.
    double* emission[3] = {buffers_[2].data() + pad, buffers_[3].data() + pad, buffers_[4].data() + pad};
    double* entry = hiatuses ? buffers_[5].data() + pad : nullptr;
    double* state = hiatuses ? buffers_[6].data() + pad : nullptr;
    ColumnRows emissionRows[3];

    ColumnRows prevRows, curRows;
    // On leaving, the rows written are zeroed again: the next pass finds
    // every buffer zero (the entries and the state are only read where this
    // column wrote them).
    struct Clear {
        // Holds references, not copies, so the destructor zeroes whichever buffers the swaps left
        // in prev and cur, on Done, Stopped and Underflow alike.
        double*& prev;
        double*& cur;
        ColumnRows& prevRows;
        ColumnRows& curRows;
        double** emission;
        ColumnRows* emissionRows;
        ~Clear() {
            ZeroStale(prev, prevRows, ColumnRows{});
            ZeroStale(cur, curRows, ColumnRows{});
            for (int k = 0; k < 3; ++k) ZeroStale(emission[k], emissionRows[k], ColumnRows{});
        }
    } clear{prev, cur, prevRows, curRows, emission, emissionRows};
    int32_t prevExponent = 0;
    if (first == 0) {
        // Recording row -1 in prevRows lets a later ZeroStale, or the cleanup, clear this 1 again.
        prev[-1] = 1;  // the start, before the first target sample
        prevRows = {-1, -1};
    } else {
        prevRows = lattice_.Open(first - 1);
        // startValues cover only the open rows, copied to their row positions; the rows around
        // them stay zero, which is how the kernel sees closed rows.
        if (prevRows.Count() > 0) std::memcpy(prev + prevRows.lo, startValues, sizeof(double) * prevRows.Count());
        prevExponent = startExponent;
    }

    // The rows computed: every open one, or those the limits give.
    const auto valueRows = [&](int32_t i) {
        return limits ? Within(lattice_.Open(i), limits->values[i - first]) : lattice_.Open(i);
    };
    const auto emissionRowsOf = [&](int32_t i) {
        return limits ? Within(lattice_.Open(i), limits->emission[i - first]) : lattice_.Open(i);
    };
    const int32_t members = team_.Members();
    {
        // The first column's emission terms are computed here; each later column's are computed
        // inside the previous column's Run.
        const ColumnRows rows = emissionRowsOf(first);
        double* out = emission[first % 3];
        team_.Run([&](int32_t m, int32_t parts) {
            const Share s = ShareOf(rows.Count(), parts, m);
            EmissionColumn(first, rows.lo + s.begin, rows.lo + s.end - 1, out + rows.lo + s.begin);
        });
        emissionRows[first % 3] = rows;
    }

    // One slot per member, so members never write the same element; the slots are read only after
    // Run returns.
    std::vector<double> memberMax(members, 0.0);
    const double endHiatus = 1.0 - prior_.Continue();
    const double continueHiatus = prior_.Continue();
    int64_t exponentSum = 0;  // of the columns before the current one, from column `first`
    for (int32_t i = first; i <= last; ++i) {
        if (keepGoing && !keepGoing(i)) return PassOutcome::Stopped;
        const ColumnRows rows = valueRows(i);
        // Rebuilt for every column because the coefficients carry the previous column's exponent.
        const std::vector<double> a = ScaledRuns(prior_, prevExponent);
        const double entryScale = ScaledHiatusEntry(prior_, prevExponent);
        // After the swap, cur still holds column i - 2. Its rows below the new lo must be zero,
        // because the next column's kernel reads them as prev.
        ZeroStale(cur, curRows, rows);
        curRows = rows;
        const double* eps = emission[i % 3];
        const bool nextColumn = i < last;
        const ColumnRows nextRows = nextColumn ? emissionRowsOf(i + 1) : ColumnRows{};
        double* nextEps = emission[(i + 1) % 3];
        if (nextColumn) {
            // The same clearing for the emission slot, which still holds column i - 2's terms.
            ZeroStale(nextEps, emissionRows[(i + 1) % 3], nextRows);
            emissionRows[(i + 1) % 3] = nextRows;
        }
        // Rounds up: 21 rows make 3 blocks, and the last block has count 5.
        const int32_t blocks = (rows.Count() + kKernelRows - 1) / kKernelRows;
        team_.Run([&](int32_t m, int32_t parts) {
            {
                // The flags apply on each member's own thread. The scope closes before the next
                // column's emission terms, so those run with the thread's usual flags.
                FlushDenormals flush;
                const Share s = ShareOf(blocks, parts, m);
                double best = 0;
                for (int32_t b = s.begin; b < s.end; ++b) {
                    const int32_t j0 = rows.lo + b * kKernelRows;
                    const int32_t count = std::min(kKernelRows, rows.hi + 1 - j0);
                    best = std::max(best, KernelRows(prev, eps, a.data(), N, j0, count, cur, entry, entryScale));
                }
                memberMax[m] = best;
            }
            if (nextColumn) {
                const Share s = ShareOf(nextRows.Count(), parts, m);
                EmissionColumn(i + 1, nextRows.lo + s.begin, nextRows.lo + s.end - 1, nextEps + nextRows.lo + s.begin);
            }
        });
        double columnMax = 0;
        // Each h depends on the row above, so this recurrence runs in row order on the calling
        // thread after the barrier. It changes cur, so columnMax is taken from the final values
        // and memberMax goes unused.
        if (hiatuses) {
            FlushDenormals flush;
            double h = 0;
            for (int32_t j = rows.lo; j <= rows.hi; ++j) {
                h = continueHiatus * eps[j] * h + entry[j];
                state[j] = h;
                cur[j] = cur[j] + endHiatus * h;
                columnMax = std::max(columnMax, cur[j]);
            }
        } else {
            for (int32_t m = 0; m < members; ++m) columnMax = std::max(columnMax, memberMax[m]);
        }
        int exponent = 0;
        if (limits) {
            // Reusing the full pass's exponent keeps the limited rows at the full pass's scale,
            // although columnMax here covers only part of the column.
            exponent = limits->exponents[i - first];
        } else {
            // A maximum that is not above 0 means every value underflowed; a maximum that is not
            // finite covers infinity and not-a-number. The columns before this one have already
            // reached the sink.
            if (!(columnMax > 0) || !std::isfinite(columnMax)) {
                underflowColumn_ = i;
                logWeight_ = -INFINITY;
                return PassOutcome::Underflow;
            }
            // frexp puts columnMax in [2^(e-1), 2^e): 0.3 gives e = -1, so the next column's
            // coefficients are multiplied by 2 and its values stay near 1.
            std::frexp(columnMax, &exponent);
        }
        if (sink) {
            ColumnOut out;
            out.column = i;
            out.rows = rows;
            out.emissionRows = emissionRows[i % 3];
            out.values = cur + rows.lo;
            out.emission = eps + out.emissionRows.lo;
            out.hiatus = hiatuses ? state + rows.lo : nullptr;
            out.exponent = exponent;
            sink->Take(out);
        }
        // Column last's stored values are relative to the exponents of the columns before it only,
        // so its own exponent stays out of the sum.
        if (i < last) exponentSum += exponent;
        prevExponent = exponent;
        std::swap(prev, cur);
        std::swap(prevRows, curRows);
    }
    if (first == 0 && last == nD - 2) {
        // The last sample's run is the last target sample alone.
        double lastEmission = 0;
        EmissionColumn(nD - 1, nT - 1, nT - 1, &lastEmission);
        // The last run is row nT - 1 alone, so column nD - 2 must end on row nT - 2; v is 0 when
        // that row was not open.
        const double v = prevRows.lo <= nT - 2 && nT - 2 <= prevRows.hi ? prev[nT - 2] : 0.0;
        // Undoes the scaling: with v = 0.5 and exponentSum = 10, the values contribute ln 0.5 + 10
        // ln 2 = 9 ln 2 before the emission term's log is added.
        logWeight_ = v > 0 && lastEmission > 0
                         ? std::log(v) + std::log(lastEmission) + static_cast<double>(exponentSum) * M_LN2
                         : -INFINITY;
        if (!(logWeight_ > -INFINITY)) underflowColumn_ = nD - 1;
    }
    return PassOutcome::Done;
}

}  // namespace lumbo::posterior
