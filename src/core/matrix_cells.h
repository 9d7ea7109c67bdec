#pragma once
// The cells of the last run's Cost and D for a run that did not keep the
// two matrices whole (a lean run): what the colour maps read in their place.
// Cells may be computed on demand, so reading is not const.
#include <cstdint>
#include <vector>

namespace lumbo {

class MatrixCells {
public:
    virtual ~MatrixCells() = default;

    // The run's matrix size: target samples (rows) by data samples.
    virtual int32_t Rows() const = 0;
    virtual int32_t Cols() const = 0;

    // Cost[j][i] with the band closed, and D[j][i], as a run that kept the
    // matrices would hold them.
    virtual double CostCell(int32_t j, int32_t i) = 0;
    virtual double DCell(int32_t j, int32_t i) = 0;

    // A row of D in [lo, hi] whose cells cost a lookup, nearest to middle;
    // -1 when there is none. With lo = 0 and hi = Rows() - 1 there always is.
    virtual int32_t ReadyDRow(int32_t lo, int32_t hi, int32_t middle) const = 0;
    // Makes the rows of D asked for ready, computing at most about maxRows
    // rows (at least one stretch, whatever maxRows); true when every one of
    // them is ready.
    virtual bool PrepareDRows(const std::vector<int32_t>& rows, int64_t maxRows) = 0;

    // Memory held, in bytes.
    virtual int64_t Bytes() const = 0;
};

}  // namespace lumbo
