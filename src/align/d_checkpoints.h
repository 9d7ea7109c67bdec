#pragma once
// The rows of D a lean run keeps: the band of the nLocal rows before every
// K-th row, from which any later row can be computed again exactly (row j
// reads nothing of D but the nLocal rows before it), and every M-th row,
// which a colour map can show without computing anything. Row 0 is always
// kept: it is the band of the first rows.
#include <cstdint>
#include <vector>

#include "core/matrix.h"

namespace lumbo {

struct LeanSpacing {
    int32_t checkpointInterval = 1;  // K: a band before every K-th row
    int32_t sampleStride = 1;        // M: every M-th row
};

class DCheckpoints {
public:
    DCheckpoints() = default;
    DCheckpoints(int32_t nTarget, int32_t nData, int32_t nLocal, LeanSpacing spacing);

    // Rows kept for a grid and spacing, and their bytes with the row index.
    static int64_t RowsFor(int32_t nTarget, int32_t nLocal, LeanSpacing spacing);
    static int64_t BytesFor(int32_t nTarget, int32_t nData, int32_t nLocal, LeanSpacing spacing);
    // The spacing that keeps about poolBytes of rows: about a third of them
    // in bands, the rest evenly spread.
    static LeanSpacing SpacingFor(int32_t nTarget, int32_t nData, int32_t nLocal, int64_t poolBytes);

    int32_t Rows() const { return nTarget_; }
    int32_t Cols() const { return nData_; }
    LeanSpacing Spacing() const { return spacing_; }
    // Rows of the band before a checkpoint: max(nLocal, 1).
    int32_t BandRows() const { return band_; }

    bool Held(int32_t j) const { return slot_[j] >= 0; }
    // Null when row j is not kept.
    double* Row(int32_t j) { return slot_[j] < 0 ? nullptr : pool_[slot_[j]]; }
    const double* Row(int32_t j) const { return slot_[j] < 0 ? nullptr : pool_[slot_[j]]; }

    // The row that computing row j (j >= 1) starts from: the largest c <= j
    // that is 1 or a multiple of K. Rows c - BandRows() ... c - 1 (from 0 on)
    // are kept.
    int32_t CheckpointFor(int32_t j) const;
    // A kept row in [lo, hi] nearest to middle, or -1.
    int32_t HeldNear(int32_t lo, int32_t hi, int32_t middle) const;
    // The last kept row at or before j (row 0 at the latest).
    int32_t LatestHeld(int32_t j) const;

private:
    int32_t nTarget_ = 0, nData_ = 0, band_ = 1;
    LeanSpacing spacing_;
    std::vector<int32_t> slot_;  // row of the pool holding D row j, or -1
    Matrix pool_;
};

}  // namespace lumbo
