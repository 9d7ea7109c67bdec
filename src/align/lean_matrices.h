#pragma once
// What a lean run leaves in place of Cost and D: the resampled series and
// settings to compute any cost again, the checkpoint rows of D, and a cache
// of rows of D computed again for the colour maps. Every cell it gives is the
// cell a run that kept the matrices would hold, bit for bit.
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "align/cost_rows.h"
#include "align/d_checkpoints.h"
#include "align/lean_accumulation.h"
#include "align/row_events.h"
#include "align/trace_bits.h"
#include "core/matrix_cells.h"

namespace lumbo {

class LeanMatrices : public MatrixCells {
public:
    // cacheBytes bounds the rows of D kept after being computed again (at
    // least the rows of the last request are kept).
    LeanMatrices(CostRows costs, int32_t nLocal, LeanSpacing spacing, int64_t cacheBytes);

    const CostRows& Costs() const { return costs_; }
    const DCheckpoints& Checkpoints() const { return checkpoints_; }
    int32_t NLocal() const { return nLocal_; }

    // The run's accumulation (rows 1 on, with its row events): fills the
    // checkpoint rows and the trace bits; see AccumulateLean.
    bool Accumulate(TraceBits& bits, long double& minD, long double& maxD, const RowEvents& events);

    int32_t Rows() const override { return costs_.Rows(); }
    int32_t Cols() const override { return costs_.Cols(); }
    double CostCell(int32_t j, int32_t i) override;
    double DCell(int32_t j, int32_t i) override;
    int32_t ReadyDRow(int32_t lo, int32_t hi, int32_t middle) const override;
    bool PrepareDRows(const std::vector<int32_t>& rows, int64_t maxRows) override;
    // Every row asked for, however many rows that takes.
    void PrepareDRows(const std::vector<int32_t>& rows) { PrepareDRows(rows, INT64_MAX); }
    int64_t Bytes() const override;

    // Rows of D held in the cache now.
    int64_t CachedRows() const;

    // What such an object holds after its run, beside the cache.
    static int64_t BytesFor(int32_t nTarget, int32_t nData, int32_t nLocal, int32_t windowLength,
                            int32_t costMethod, LeanSpacing spacing);

private:
    double FirstColumn(int32_t j) const { return j < nLocal_ ? head_[j] : std::numeric_limits<double>::infinity(); }
    // Row r of D if it is kept or cached, else null (the cache locked).
    const double* RowAtHand(int32_t r) const;
    // The last row at or before j that is kept or cached (0 at the latest).
    int32_t LatestAtHand(int32_t j) const;
    // Where computing row j again starts: after the latest band of
    // BandRows() rows at hand before it, at its checkpoint at the latest.
    int32_t StartFor(int32_t j) const;

    CostRows costs_;
    int32_t nLocal_;
    std::vector<double> head_;  // D[j][0] for j < nLocal
    DCheckpoints checkpoints_;

    mutable std::mutex mutex_;
    struct CachedRow {
        std::unique_ptr<double[]> values;  // every column written by the pass that made it
        uint64_t lastUse = 0;
    };
    std::map<int32_t, CachedRow> cache_;
    std::vector<std::unique_ptr<double[]>> spare_;  // rows dropped from the cache, for reuse
    int64_t cacheRows_;
    bool keepBands_;  // a band of rows fits the cache comfortably
    uint64_t clock_ = 0;
    LeanScratch scratch_;  // the passes' buffers, kept from one to the next
};

}  // namespace lumbo
