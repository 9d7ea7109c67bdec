#include "align/d_checkpoints.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumbo {

namespace {

// Calls keep(j) for every kept row, in increasing order, once.
template <typename Keep>
void ForEachKeptRow(int32_t nTarget, int32_t band, LeanSpacing spacing, Keep keep) {
    const int32_t K = std::max(spacing.checkpointInterval, 1);
    const int32_t M = std::max(spacing.sampleStride, 1);
    for (int32_t j = 0; j < nTarget; ++j) {
        // In the band before the next multiple of K (row 0 is the band of row 1)?
        const int64_t next = (static_cast<int64_t>(j) / K + 1) * K;
        const bool inBand = j == 0 || (next < nTarget && j >= next - band);
        if (inBand || j % M == 0) keep(j);
    }
}

}  // namespace

DCheckpoints::DCheckpoints(int32_t nTarget, int32_t nData, int32_t nLocal, LeanSpacing spacing)
    : nTarget_(std::max(nTarget, 0)), nData_(std::max(nData, 0)), band_(std::max(nLocal, 1)), spacing_(spacing) {
    spacing_.checkpointInterval = std::max(spacing_.checkpointInterval, 1);
    spacing_.sampleStride = std::max(spacing_.sampleStride, 1);
    slot_.assign(nTarget_, -1);
    int32_t kept = 0;
    ForEachKeptRow(nTarget_, band_, spacing_, [&](int32_t j) { slot_[j] = kept++; });
    pool_.Resize(kept, nData_);
}

namespace {

__extension__ typedef __int128 Wide;

// Sum over i = 0 .. n-1 of floor((a i + b) / m), for a, b >= 0 and m >= 1,
// in O(log) steps.
Wide FloorSum(Wide n, Wide m, Wide a, Wide b) {
    Wide sum = 0;
    for (;;) {
        if (a >= m) {
            sum += (n - 1) * n / 2 * (a / m);
            a %= m;
        }
        if (b >= m) {
            sum += n * (b / m);
            b %= m;
        }
        const Wide top = a * n + b;
        if (top < m) return sum;
        n = top / m;
        b = top % m;
        std::swap(m, a);
    }
}

}  // namespace

int64_t DCheckpoints::RowsFor(int32_t nTarget, int32_t nLocal, LeanSpacing spacing) {
    // The rows ForEachKeptRow keeps, counted without visiting them (a run
    // refused for its size must not first walk billions of rows): every
    // M-th row, and the w = min(band, K) rows before each multiple c of K
    // below n that are not among them.
    const Wide n = std::max(nTarget, 0);
    if (n == 0) return 0;
    const Wide K = std::max(spacing.checkpointInterval, 1);
    const Wide M = std::max(spacing.sampleStride, 1);
    const Wide w = std::min<Wide>(std::max(nLocal, 1), K);
    // Multiples of M in [0, x).
    const auto below = [M](Wide x) { return (x + M - 1) / M; };
    const Wide checkpoints = (n - 1) / K;  // c = K, 2K, ..., checkpoints K
    // Sum over c of below(c) and of below(c - w).
    const Wide atC = FloorSum(checkpoints, M, K, K + M - 1);
    const Wide beforeBand = FloorSum(checkpoints, M, K, K - w + M - 1);
    return static_cast<int64_t>(below(n) + checkpoints * w - (atC - beforeBand));
}

int64_t DCheckpoints::BytesFor(int32_t nTarget, int32_t nData, int32_t nLocal, LeanSpacing spacing) {
    return RowsFor(nTarget, nLocal, spacing) * 8 * static_cast<int64_t>(std::max(nData, 0)) +
           4 * static_cast<int64_t>(std::max(nTarget, 0));
}

LeanSpacing DCheckpoints::SpacingFor(int32_t nTarget, int32_t nData, int32_t nLocal, int64_t poolBytes) {
    const int64_t rowBytes = 8 * static_cast<int64_t>(std::max(nData, 1));
    const int64_t rows = std::max<int64_t>(poolBytes / rowBytes, 8);
    const int64_t band = std::max(nLocal, 1);
    const int64_t n = std::max(nTarget, 1);
    LeanSpacing spacing;
    // Bands take a third of the rows, single rows the rest.
    const int64_t bandRows = std::max<int64_t>(rows / 3, 1);
    const int64_t K = std::max<int64_t>((n * band + bandRows - 1) / bandRows, 2 * band);
    const int64_t M = std::max<int64_t>((n + (rows - bandRows) - 1) / std::max<int64_t>(rows - bandRows, 1), 1);
    spacing.checkpointInterval = static_cast<int32_t>(std::min<int64_t>(K, n));
    spacing.sampleStride = static_cast<int32_t>(std::min<int64_t>(M, n));
    return spacing;
}

int32_t DCheckpoints::CheckpointFor(int32_t j) const {
    const int32_t K = spacing_.checkpointInterval;
    const int32_t c = j / K * K;
    return c >= 1 ? c : 1;
}

int32_t DCheckpoints::LatestHeld(int32_t j) const {
    if (j <= 0) return 0;
    j = std::min(j, nTarget_ - 1);
    const int64_t K = spacing_.checkpointInterval;
    const int64_t M = spacing_.sampleStride;
    int64_t latest = j / M * M;
    // Inside the band before the next multiple of K, or at the end of the one before.
    const int64_t next = (j / K + 1) * K;
    if (next < nTarget_ && j >= next - band_) return j;
    const int64_t previous = j / K * K;
    if (previous >= 1) latest = std::max(latest, previous - 1);
    return static_cast<int32_t>(latest);
}

int32_t DCheckpoints::HeldNear(int32_t lo, int32_t hi, int32_t middle) const {
    lo = std::max(lo, 0);
    hi = std::min(hi, nTarget_ - 1);
    if (lo > hi) return -1;
    middle = std::clamp(middle, lo, hi);
    int32_t best = -1;
    auto consider = [&](int64_t j) {
        if (j < lo || j > hi || !Held(static_cast<int32_t>(j))) return;
        if (best < 0 || std::llabs(j - middle) < std::llabs(static_cast<int64_t>(best) - middle)) {
            best = static_cast<int32_t>(j);
        }
    };
    const int64_t M = spacing_.sampleStride;
    consider(middle / M * M);
    consider(middle / M * M + M);
    // The bands on either side of middle: their rows nearest to it.
    const int64_t K = spacing_.checkpointInterval;
    for (int64_t c = middle / K * K; c <= middle / K * K + K; c += K) {
        const int64_t first = std::max<int64_t>(c - band_, 0);
        consider(std::clamp<int64_t>(middle, first, c - 1));
    }
    consider(0);
    return best;
}

}  // namespace lumbo
