#include "posterior/path_sampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "posterior/flush_denormals.h"
#include "posterior/sample_stream.h"

namespace lumbo::posterior {
namespace {

// Columns first ... last of a pass, held whole: values, emission terms and
// (with hiatuses) the long-run state, on each column's open rows. Holds
// `capacity` cells, so that one block's memory serves every block.
class ColumnBlock : public ColumnSink {
public:
    ColumnBlock(const Lattice& lattice, int64_t capacity, bool hiatuses) : lattice_(lattice), hiatuses_(hiatuses) {
        // Every cell is written by the pass before it is read: no zeroing.
        values_.reset(new double[capacity]);
        emission_.reset(new double[capacity]);
        if (hiatuses) hiatus_.reset(new double[capacity]);
    }

    // The columns held from now on (at most the capacity's cells).
    void Hold(int32_t first, int32_t last) {
        first_ = first;
        offsets_.assign(static_cast<size_t>(last - first + 2), 0);
        for (int32_t i = first; i <= last; ++i) offsets_[i - first + 1] = offsets_[i - first] + lattice_.Open(i).Count();
        exponents_.assign(static_cast<size_t>(last - first + 1), 0);
    }

    // Each at its row's place among the column's open rows (a limited pass
    // gives part of them).
    void Take(const ColumnOut& c) override {
        const int64_t at = offsets_[c.column - first_];
        const int32_t open = lattice_.Open(c.column).lo;
        if (c.rows.Count() > 0) {
            const size_t n = c.rows.Count();
            std::memcpy(values_.get() + at + (c.rows.lo - open), c.values, n * sizeof(double));
            if (hiatuses_ && c.hiatus) std::memcpy(hiatus_.get() + at + (c.rows.lo - open), c.hiatus, n * sizeof(double));
        }
        if (c.emissionRows.Count() > 0) {
            std::memcpy(emission_.get() + at + (c.emissionRows.lo - open), c.emission,
                        c.emissionRows.Count() * sizeof(double));
        }
        exponents_[c.column - first_] = c.exponent;
    }

    const double* Values(int32_t i) const { return values_.get() + offsets_[i - first_]; }
    const double* Emission(int32_t i) const { return emission_.get() + offsets_[i - first_]; }
    const double* Hiatus(int32_t i) const { return hiatuses_ ? hiatus_.get() + offsets_[i - first_] : nullptr; }
    int32_t Exponent(int32_t i) const { return exponents_[i - first_]; }

    // Cells of columns first ... last.
    static int64_t Cells(const Lattice& lattice, int32_t first, int32_t last) {
        int64_t cells = 0;
        for (int32_t i = first; i <= last; ++i) cells += lattice.Open(i).Count();
        return cells;
    }
    static int64_t BytesFor(int64_t cells, int32_t columns, bool hiatuses) {
        return cells * 8 * (hiatuses ? 3 : 2) + 12 * static_cast<int64_t>(columns + 1);
    }

private:
    const Lattice& lattice_;
    bool hiatuses_;
    int32_t first_ = 0;
    std::vector<int64_t> offsets_;
    std::unique_ptr<double[]> values_, emission_, hiatus_;
    std::vector<int32_t> exponents_;
};

// The main pass when blocks are computed again: the values of the column
// before each block, and every column's exponent.
class CheckpointSink : public ColumnSink {
public:
    CheckpointSink(const Lattice& lattice, int32_t blockColumns, int32_t last) : K_(blockColumns) {
        exponents_.resize(static_cast<size_t>(last) + 1);
        offsets_.assign(static_cast<size_t>(last) + 1, -1);
        int64_t total = 0;
        for (int32_t i = K_ - 1; i < last; i += K_) {
            offsets_[i] = total;
            total += lattice.Open(i).Count();
        }
        values_.reset(new double[total]);
    }
    void Take(const ColumnOut& c) override {
        exponents_[c.column] = c.exponent;
        if (offsets_[c.column] >= 0 && c.rows.Count() > 0) {
            std::memcpy(values_.get() + offsets_[c.column], c.values, sizeof(double) * c.rows.Count());
        }
    }
    const double* Values(int32_t i) const { return values_.get() + offsets_[i]; }
    int32_t Exponent(int32_t i) const { return exponents_[i]; }

    static int64_t BytesFor(const Lattice& lattice, int32_t blockColumns, int32_t last) {
        int64_t cells = 0;
        for (int32_t i = blockColumns - 1; i < last; i += blockColumns) cells += lattice.Open(i).Count();
        return cells * 8 + 12 * (static_cast<int64_t>(last) + 1);
    }

private:
    int32_t K_;
    std::vector<int64_t> offsets_;
    std::unique_ptr<double[]> values_;
    std::vector<int32_t> exponents_;
};

// One column as the draws read it: values of the column before (by row,
// 0 off its open rows) and this column's emission terms and long-run state.
struct DrawColumn {
    ColumnRows prevRows;
    const double* prevValues;  // prevValues[r - prevRows.lo]
    int32_t prevExponent;
    ColumnRows rows;
    const double* emission;  // emission[r - rows.lo]
    const double* hiatus;    // null without hiatuses

    double Prev(int32_t r) const { return r >= prevRows.lo && r <= prevRows.hi ? prevValues[r - prevRows.lo] : 0.0; }
    double Eps(int32_t r) const { return r >= rows.lo && r <= rows.hi ? emission[r - rows.lo] : 0.0; }
    double State(int32_t r) const { return r >= rows.lo && r <= rows.hi ? hiatus[r - rows.lo] : 0.0; }
};

// The first target sample of the run that ends on row j, drawn in
// proportion to the terms the forward pass summed for cell j, in the
// pass's own arithmetic. cumulative holds nLocal + 1 doubles.
int32_t DrawRunStart(const DrawColumn& c, const std::vector<double>& a, double entryScale, const RunLengthPrior& prior,
                     int32_t j, SampleStream& stream, double* cumulative) {
    const int32_t N = prior.NLocal();
    // cumulative[L] = the terms of runs 1 ... L, summed in the pass's order
    // (the terms the pass added as 0, off the open rows of the column before,
    // change no sum). Runs reach down to the column's first open row, and
    // have a term while they start after a row of the column before.
    const int32_t reach = std::min(N, j - c.rows.lo + 1);
    const int32_t firstTerm = std::max(1, j - c.prevRows.hi);
    const int32_t lastTerm = std::min(reach, j - c.prevRows.lo);
    const double* eps = c.emission - c.rows.lo;     // by row
    const double* prev = c.prevValues - c.prevRows.lo;  // by row
    double e = 1, total = 0;
    int32_t L = 1;
    for (; L < firstTerm && L <= reach; ++L) {
        e *= eps[j - L + 1];
        cumulative[L] = 0;
    }
    int32_t candidates = std::max(lastTerm, 0);
    for (; L <= lastTerm; ++L) {
        e *= eps[j - L + 1];
        if (e == 0) {
            candidates = L - 1;
            break;
        }
        total += (prev[j - L] * a[L]) * e;
        cumulative[L] = total;
    }
    const double longRun = c.hiatus ? (1.0 - prior.Continue()) * c.State(j) : 0.0;
    const double target = stream.Next() * (total + longRun);
    // The first run whose cumulative weight passes the target: its own term
    // is above 0.
    const double* const begin = cumulative + 1;
    const double* const end = cumulative + candidates + 1;
    const double* pick = std::upper_bound(begin, end, target);
    if (pick != end) return j - static_cast<int32_t>(pick - cumulative) + 1;
    if (!(longRun > 0)) {
        // Rounding left the target at the total: the last run with a term.
        const double* last = std::lower_bound(begin, end, total);
        return j - static_cast<int32_t>(std::min(last, end - 1) - cumulative) + 1;
    }
    // A run longer than N_Local: back along the long-run state to where it began.
    for (int32_t r = j;; --r) {
        double g = 1;
        for (int32_t q = r; q >= r - N; --q) g *= c.Eps(q);
        const double entry = (c.Prev(r - N - 1) * entryScale) * g;
        const double stay = prior.Continue() * c.Eps(r) * c.State(r - 1);
        if (!(stay > 0) || stream.Next() * (entry + stay) < entry) return r - N;
    }
}

}  // namespace

namespace {

// The most cells of any block of K columns.
int64_t LargestBlock(const Lattice& lattice, int32_t K, int32_t last) {
    int64_t block = 0;
    for (int32_t b = 0; b <= last; b += K) block = std::max(block, ColumnBlock::Cells(lattice, b, std::min(b + K - 1, last)));
    return block;
}

}  // namespace

SamplerMemory PlanSamplerMemory(const Lattice& lattice, int32_t paths, int64_t budgetBytes) {
    const int32_t last = lattice.Cols() - 2;
    const bool hiatuses = lattice.Hiatuses();
    const int64_t pathBytes = 4 * static_cast<int64_t>(paths) * lattice.Cols();
    SamplerMemory plan;
    plan.bytes = ColumnBlock::BytesFor(ColumnBlock::Cells(lattice, 0, last), last + 1, hiatuses) + pathBytes;
    if (plan.bytes <= budgetBytes || last < 2) return plan;
    // Checkpoints every K columns and a block of K columns: about
    // cells / K + K columns' worth, least near K = sqrt(columns / arrays).
    const int32_t K = std::max(1, static_cast<int32_t>(std::lround(std::sqrt((last + 1) / (hiatuses ? 3.0 : 2.0)))));
    plan.blockColumns = K;
    plan.bytes = CheckpointSink::BytesFor(lattice, K, last) +
                 ColumnBlock::BytesFor(LargestBlock(lattice, K, last), K, hiatuses) + pathBytes;
    return plan;
}

namespace {

// The rows of block b0 ... b1 that the paths standing at column b1 + 1 can
// reach going back, run by run (each run 1 ... N_Local target samples): the
// values of column c on the rows the draws of column c + 1 read (and the
// computation of column c + 1 needs), the emission terms likewise.
ColumnLimits PathCone(const PathDraw& draw, const Lattice& lattice, int32_t b0, int32_t b1,
                      const CheckpointSink& checkpoints) {
    const int32_t N = lattice.NLocal();
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    for (int32_t m = 0; m < draw.paths; ++m) {
        const int32_t s = draw.Path(m)[b1 + 1];
        lowest = std::min(lowest, s);
        highest = std::max(highest, s);
    }
    ColumnLimits limits;
    for (int32_t c = b0; c <= b1; ++c) {
        const int64_t back = b1 - c;
        const int64_t valueLo = lowest - 1 - back * N, valueHi = highest - 1 - back;
        const int64_t emissionLo = lowest - (back + 1) * N, emissionHi = highest - 1 - back;
        const auto clip = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -1, INT32_MAX)); };
        limits.values.push_back({clip(valueLo), clip(valueHi)});
        limits.emission.push_back({clip(emissionLo), clip(emissionHi)});
        limits.exponents.push_back(checkpoints.Exponent(c));
    }
    return limits;
}

}  // namespace

SampleOutcome SamplePaths(const Lattice& lattice, const RunLengthPrior& prior, EmissionModel emission,
                          int32_t paths, uint64_t key, const SamplerMemory& memory, ColumnTeam& team,
                          const std::function<bool(int32_t column)>& keepGoing, PathDraw& out,
                          int32_t stopColumn) {
    const int32_t nT = lattice.Rows(), nD = lattice.Cols(), N = lattice.NLocal();
    const int32_t last = nD - 2;
    const bool hiatuses = lattice.Hiatuses() && prior.Hiatus() > 0;
    out = PathDraw{};
    out.paths = paths;
    out.samples = nD;
    ForwardPass pass(lattice, prior, emission, team);

    const int32_t K = memory.blockColumns > 0 ? memory.blockColumns : last + 1;
    std::unique_ptr<ColumnBlock> whole;
    std::unique_ptr<CheckpointSink> checkpoints;
    ColumnSink* sink;
    if (memory.blockColumns > 0) {
        checkpoints = std::make_unique<CheckpointSink>(lattice, K, last);
        sink = checkpoints.get();
    } else {
        whole = std::make_unique<ColumnBlock>(lattice, ColumnBlock::Cells(lattice, 0, last), hiatuses);
        whole->Hold(0, last);
        sink = whole.get();
    }
    const PassOutcome outcome = pass.Run(0, last, nullptr, 0, sink, keepGoing);
    out.logWeight = pass.LogWeight();
    if (outcome == PassOutcome::Stopped) return SampleOutcome::Stopped;
    if (outcome == PassOutcome::Underflow || !(out.logWeight > -INFINITY)) {
        out.underflowColumn = pass.UnderflowColumn();
        return SampleOutcome::Underflow;
    }

    out.runStarts.assign(static_cast<size_t>(paths) * nD, 0);
    for (int32_t m = 0; m < paths; ++m) out.runStarts[static_cast<size_t>(m) * nD + nD - 1] = nT - 1;
    static const double kStart = 1.0;  // the start, before the first target sample
    const int32_t blocks = (last + K) / K;
    std::unique_ptr<ColumnBlock> again;
    if (!whole) again = std::make_unique<ColumnBlock>(lattice, LargestBlock(lattice, K, last), hiatuses);
    for (int32_t b = blocks - 1; b >= 0; --b) {
        const int32_t b0 = b * K, b1 = std::min(b0 + K - 1, last);
        if (b1 < stopColumn) break;
        const ColumnBlock* block = whole.get();
        if (!whole) {
            again->Hold(b0, b1);
            const double* start = b0 > 0 ? checkpoints->Values(b0 - 1) : nullptr;
            const int32_t startExponent = b0 > 0 ? checkpoints->Exponent(b0 - 1) : 0;
            // Without hiatuses the paths can only have come from the rows
            // within N_Local per column of where they stand now: only those
            // are computed again.
            ColumnLimits limits;
            if (!hiatuses) limits = PathCone(out, lattice, b0, b1, *checkpoints);
            if (pass.Run(b0, b1, start, startExponent, again.get(), keepGoing, hiatuses ? nullptr : &limits) !=
                PassOutcome::Done) {
                return SampleOutcome::Stopped;
            }
            block = again.get();
        }
        const auto previous = [&](int32_t i, DrawColumn& c) {
            if (i == 0) {
                c.prevRows = {-1, -1};
                c.prevValues = &kStart;
                c.prevExponent = 0;
            } else if (i - 1 >= b0) {
                c.prevRows = lattice.Open(i - 1);
                c.prevValues = block->Values(i - 1);
                c.prevExponent = block->Exponent(i - 1);
            } else if (whole) {
                c.prevRows = lattice.Open(i - 1);
                c.prevValues = whole->Values(i - 1);
                c.prevExponent = whole->Exponent(i - 1);
            } else {
                c.prevRows = lattice.Open(i - 1);
                c.prevValues = checkpoints->Values(i - 1);
                c.prevExponent = checkpoints->Exponent(i - 1);
            }
        };
        team.Run([&](int32_t member, int32_t members) {
            FlushDenormals flush;
            const int32_t m0 = static_cast<int32_t>(static_cast<int64_t>(paths) * member / members);
            const int32_t m1 = static_cast<int32_t>(static_cast<int64_t>(paths) * (member + 1) / members);
            std::vector<double> cumulative(static_cast<size_t>(N) + 1);
            for (int32_t i = b1; i >= std::max(b0, stopColumn); --i) {
                DrawColumn c;
                previous(i, c);
                c.rows = lattice.Open(i);
                c.emission = block->Emission(i);
                c.hiatus = hiatuses ? block->Hiatus(i) : nullptr;
                const std::vector<double> a = ScaledRuns(prior, c.prevExponent);
                const double entryScale = ScaledHiatusEntry(prior, c.prevExponent);
                for (int32_t m = m0; m < m1; ++m) {
                    int32_t* path = out.runStarts.data() + static_cast<size_t>(m) * nD;
                    SampleStream stream(key, m, i);
                    path[i] = DrawRunStart(c, a, entryScale, prior, path[i + 1] - 1, stream, cumulative.data());
                }
            }
        });
    }
    return SampleOutcome::Done;
}

}  // namespace lumbo::posterior
