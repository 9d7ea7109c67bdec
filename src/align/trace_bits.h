#pragma once
// What the path trace needs of D: for every cell with i >= 1, whether
// D[j][i-1] <= D[j][i] (arriving from the previous data sample is at least as
// cheap; an unordered comparison is false). One bit per cell.
#include <cstdint>

#include "core/zero_pages.h"

namespace lumbo {

class TraceBits {
public:
    TraceBits() = default;
    // rows x cols bits, all clear.
    TraceBits(int32_t rows, int32_t cols);

    static int64_t BytesFor(int32_t rows, int32_t cols);

    // Bits of columns i0 ... i0 + count - 1 of row j (i0 >= 1) from the
    // values D[j][i0 - 1 + c] = values[c * stride], c = 0 ... count. Rows
    // are written by one thread each.
    void StoreRun(int32_t j, int32_t i0, int32_t count, const double* values, size_t stride);

    bool ArrivesFromPrevious(int32_t j, int32_t i) const {
        return (words_[static_cast<size_t>(j) * stride_ + (i >> 6)] >> (i & 63)) & 1u;
    }

private:
    ZeroPages block_;
    uint64_t* words_ = nullptr;
    size_t stride_ = 0;  // words per row
};

}  // namespace lumbo
