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
      cacheRows_(std::max<int64_t>(cacheBytes / (8 * std::max<int64_t>(costs_.Cols(), 1)), 1)) {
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

void LeanMatrices::PrepareDRows(const std::vector<int32_t>& rows) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t nTarget = costs_.Rows();
    const int32_t nData = costs_.Cols();
    std::vector<int32_t> wanted;
    for (int32_t j : rows) {
        if (j < 1 || j >= nTarget || checkpoints_.Held(j)) continue;
        auto found = cache_.find(j);
        if (found != cache_.end()) {
            found->second.lastUse = ++clock_;
            continue;
        }
        wanted.push_back(j);
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (wanted.empty()) return;

    // Places for the wanted rows, found by the workers without a lock.
    const uint64_t now = ++clock_;
    std::vector<std::pair<int32_t, double*>> places;
    places.reserve(wanted.size());
    for (int32_t j : wanted) {
        CachedRow& row = cache_[j];
        row.values.assign(nData, 0.0);
        row.lastUse = now;
        places.emplace_back(j, row.values.data());
    }
    auto rowOut = [&places](int32_t j) -> double* {
        auto at = std::lower_bound(places.begin(), places.end(), std::make_pair(j, static_cast<double*>(nullptr)),
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
        return at != places.end() && at->first == j ? at->second : nullptr;
    };
    // One pass per stretch of rows: a row is reached from the checkpoint
    // before it, or from the pass already under way when that is no further.
    size_t k = 0;
    while (k < wanted.size()) {
        const int32_t from = checkpoints_.CheckpointFor(wanted[k]);
        int32_t last = wanted[k];
        size_t next = k + 1;
        while (next < wanted.size() && checkpoints_.CheckpointFor(wanted[next]) <= last) last = wanted[next++];
        RecomputeRows(costs_, nLocal_, head_, checkpoints_, from, last, rowOut);
        k = next;
    }

    // The cache keeps the rows used last, and at least those just computed.
    const int64_t keep = std::max<int64_t>(cacheRows_, static_cast<int64_t>(wanted.size()));
    if (static_cast<int64_t>(cache_.size()) > keep) {
        std::vector<std::pair<uint64_t, int32_t>> byUse;
        byUse.reserve(cache_.size());
        for (const auto& [j, row] : cache_) byUse.emplace_back(row.lastUse, j);
        std::sort(byUse.begin(), byUse.end());
        const size_t drop = cache_.size() - static_cast<size_t>(keep);
        for (size_t d = 0; d < drop; ++d) cache_.erase(byUse[d].second);
    }
}

int64_t LeanMatrices::CachedRows() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int64_t>(cache_.size());
}

int64_t LeanMatrices::Bytes() const {
    return BytesFor(costs_.Rows(), costs_.Cols(), nLocal_, costs_.Window(), costs_.Method(), checkpoints_.Spacing()) +
           CachedRows() * 8 * static_cast<int64_t>(costs_.Cols());
}

int64_t LeanMatrices::BytesFor(int32_t nTarget, int32_t nData, int32_t nLocal, int32_t windowLength,
                               int32_t costMethod, LeanSpacing spacing) {
    return CostRows::BytesFor(nData, nTarget, windowLength, costMethod) +
           DCheckpoints::BytesFor(nTarget, nData, nLocal, spacing) +
           8 * static_cast<int64_t>(std::max(0, std::min(nLocal, nTarget)));
}

}  // namespace lumbo
