#include "align/lean_matrices.h"

#include <algorithm>
#include <utility>

#include "align/accumulated_cost.h"
#include "align/lean_accumulation.h"

namespace lumbo {

LeanMatrices::LeanMatrices(CostRows costs, int32_t nLocal, LeanSpacing spacing, int64_t cacheBytes)
    : costs_(std::move(costs)),
      nLocal_(nLocal),
      checkpoints_(costs_.Rows(), costs_.Cols(), nLocal, spacing),
      cacheRows_(std::max<int64_t>(cacheBytes / (8 * std::max<int64_t>(costs_.Cols(), 1)), 1)),
      keepBands_(4 * static_cast<int64_t>(checkpoints_.BandRows()) <= cacheRows_) {
    head_ = AccumulationHead(costs_.Rows(), costs_.Cols(), nLocal_, [this](int32_t j) { return CostCell(j, 0); });
}

bool LeanMatrices::Accumulate(TraceBits& bits, long double& minD, long double& maxD, const RowEvents& events) {
    return AccumulateLean(costs_, nLocal_, head_, bits, checkpoints_, minD, maxD, events);
}

double LeanMatrices::CostCell(int32_t j, int32_t i) {
    const OpenColumns open = BandOpenColumns(j, costs_.Rows(), costs_.Cols(), nLocal_);
    if (i < open.first || i > open.last) return std::numeric_limits<double>::infinity();
    return costs_.Cell(j, i);
}

double LeanMatrices::DCell(int32_t j, int32_t i) {
    if (const double* row = checkpoints_.Row(j)) return row[i];
    if (i == 0) return FirstColumn(j);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = cache_.find(j);
        if (found != cache_.end()) {
            found->second.lastUse = ++clock_;
            return found->second.values[i];
        }
    }
    PrepareDRows({j});
    std::lock_guard<std::mutex> lock(mutex_);
    return cache_.at(j).values[i];
}

int32_t LeanMatrices::ReadyDRow(int32_t lo, int32_t hi, int32_t middle) const {
    int32_t best = checkpoints_.HeldNear(lo, hi, middle);
    auto closer = [&](int32_t j) { return best < 0 || std::abs(j - middle) < std::abs(best - middle); };
    std::lock_guard<std::mutex> lock(mutex_);
    auto above = cache_.lower_bound(std::max(middle, lo));
    if (above != cache_.end() && above->first <= hi && closer(above->first)) best = above->first;
    if (above != cache_.begin()) {
        auto below = std::prev(above);
        if (below->first >= lo && closer(below->first)) best = below->first;
    }
    return best;
}

const double* LeanMatrices::RowAtHand(int32_t r) const {
    if (const double* row = checkpoints_.Row(r)) return row;
    auto found = cache_.find(r);
    return found != cache_.end() ? found->second.values.get() : nullptr;
}

int32_t LeanMatrices::LatestAtHand(int32_t j) const {
    int32_t latest = checkpoints_.LatestHeld(j);
    auto above = cache_.upper_bound(j);
    if (above != cache_.begin()) latest = std::max(latest, std::prev(above)->first);
    return latest;
}

int32_t LeanMatrices::StartFor(int32_t j) const {
    const int32_t checkpoint = checkpoints_.CheckpointFor(j);
    // Rows at hand below j (kept or cached), the latest first: the first
    // that ends a complete band; below a row missing from a band the search
    // goes on from the latest row at hand under it.
    int32_t s = LatestAtHand(j - 1);
    while (s >= checkpoint) {
        const int32_t first = std::max(s - checkpoints_.BandRows() + 1, 0);
        int32_t r = s;
        while (r >= first && RowAtHand(r)) --r;
        if (r < first) return s + 1;
        s = LatestAtHand(r - 1);  // r >= 1: row 0 is always kept
    }
    return checkpoint;
}

bool LeanMatrices::PrepareDRows(const std::vector<int32_t>& rows, int64_t maxRows) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t nTarget = costs_.Rows();
    const int32_t nData = costs_.Cols();
    const int32_t band = checkpoints_.BandRows();
    std::vector<int32_t> wanted;
    size_t alreadyCached = 0;
    for (int32_t j : rows) {
        if (j < 1 || j >= nTarget || checkpoints_.Held(j)) continue;
        auto found = cache_.find(j);
        if (found != cache_.end()) {
            found->second.lastUse = ++clock_;
            ++alreadyCached;
            continue;
        }
        wanted.push_back(j);
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (wanted.empty()) return true;

    const uint64_t now = ++clock_;
    size_t placed = 0;
    int64_t budget = std::max<int64_t>(maxRows, 1);
    bool complete = true;
    // One pass per stretch of rows: a row is reached from the latest band at
    // hand before it, or from the pass under way when that is no further.
    // Each pass leaves its last rows in the cache as a band to go on from;
    // a pass beyond the budget stops early at such a band, when bands are
    // kept, and the rest waits for the next call.
    size_t k = 0;
    while (k < wanted.size()) {
        // Without bands to go on from, a later call could not take up where
        // this one stopped: then the budget does not bind.
        if (budget <= 0 && keepBands_) {
            complete = false;
            break;
        }
        const int32_t from = StartFor(wanted[k]);
        int32_t last = wanted[k];
        size_t next = k + 1;
        while (next < wanted.size() && StartFor(wanted[next]) <= last + 1) last = wanted[next++];
        if (keepBands_ && static_cast<int64_t>(last) - from + 1 > budget) {
            last = static_cast<int32_t>(from + budget - 1);
            while (next > k && wanted[next - 1] > last) --next;
            complete = false;
        }
        budget -= static_cast<int64_t>(last) - from + 1;

        // Places for the rows wanted and the closing band, found by the
        // workers without a lock; the rows the pass starts from likewise.
        std::vector<int32_t> keep(wanted.begin() + k, wanted.begin() + next);
        if (keepBands_) {
            // Bands every few blocks along the pass and at its end, so that
            // panning back or zooming in nearby starts close by.
            const int32_t spacing = std::max(2048, 4 * band);
            for (int64_t end = static_cast<int64_t>(from) + spacing - 1;; end += spacing) {
                const int32_t e = static_cast<int32_t>(std::min<int64_t>(end, last));
                for (int32_t r = std::max(e - band + 1, from); r <= e; ++r) {
                    if (!checkpoints_.Held(r)) keep.push_back(r);
                }
                if (e == last) break;
            }
        }
        std::sort(keep.begin(), keep.end());
        keep.erase(std::unique(keep.begin(), keep.end()), keep.end());
        std::vector<std::pair<int32_t, double*>> places;
        places.reserve(keep.size());
        for (int32_t j : keep) {
            CachedRow& row = cache_[j];
            if (!row.values) {
                if (spare_.empty()) {
                    row.values.reset(new double[std::max(nData, 1)]);
                } else {
                    row.values = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            row.lastUse = now;
            places.emplace_back(j, row.values.get());
        }
        placed += places.size();
        const int32_t startFirst = std::max(from - band, 0);
        std::vector<const double*> start;
        for (int32_t r = startFirst; r < from; ++r) start.push_back(RowAtHand(r));
        auto startRow = [&start, startFirst](int32_t r) { return start[r - startFirst]; };
        auto rowOut = [&places](int32_t j) -> double* {
            auto at = std::lower_bound(places.begin(), places.end(), j,
                                       [](const std::pair<int32_t, double*>& p, int32_t row) { return p.first < row; });
            return at != places.end() && at->first == j ? at->second : nullptr;
        };
        RecomputeRows(costs_, nLocal_, head_, from, last, startRow, rowOut, scratch_);
        k = next;
        if (!complete) break;
    }

    // The cache keeps the rows used last, and at least those of this request
    // (else a request made in slices could lose its first rows to its last).
    const int64_t keep = std::max<int64_t>(cacheRows_, static_cast<int64_t>(placed + alreadyCached));
    if (static_cast<int64_t>(cache_.size()) > keep) {
        std::vector<std::pair<uint64_t, int32_t>> byUse;
        byUse.reserve(cache_.size());
        for (const auto& [j, row] : cache_) byUse.emplace_back(row.lastUse, j);
        std::sort(byUse.begin(), byUse.end());
        const size_t drop = cache_.size() - static_cast<size_t>(keep);
        for (size_t d = 0; d < drop; ++d) {
            auto at = cache_.find(byUse[d].second);
            if (spare_.size() < 256) spare_.push_back(std::move(at->second.values));
            cache_.erase(at);
        }
    }
    return complete;
}

int64_t LeanMatrices::CachedRows() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int64_t>(cache_.size());
}

int64_t LeanMatrices::Bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t scratch = 8 * static_cast<int64_t>(scratch_.ringSize);
    for (const LeanScratch::Worker& w : scratch_.workers) scratch += 8 * static_cast<int64_t>(w.costsSize);
    const int64_t rows = static_cast<int64_t>(cache_.size() + spare_.size());
    return BytesFor(costs_.Rows(), costs_.Cols(), nLocal_, costs_.Window(), costs_.Method(), checkpoints_.Spacing()) +
           rows * 8 * static_cast<int64_t>(costs_.Cols()) + scratch;
}

int64_t LeanMatrices::BytesFor(int32_t nTarget, int32_t nData, int32_t nLocal, int32_t windowLength,
                               int32_t costMethod, LeanSpacing spacing) {
    return CostRows::BytesFor(nData, nTarget, windowLength, costMethod) +
           DCheckpoints::BytesFor(nTarget, nData, nLocal, spacing) +
           8 * static_cast<int64_t>(std::max(0, std::min(nLocal, nTarget)));
}

}  // namespace lumbo
