#include "align/trace_bits.h"

namespace lumbo {

namespace {

size_t WordsPerRow(int32_t cols) { return cols > 0 ? (static_cast<size_t>(cols) + 63) / 64 : 0; }

}  // namespace

TraceBits::TraceBits(int32_t rows, int32_t cols)
    : block_(static_cast<size_t>(rows > 0 ? rows : 0) * WordsPerRow(cols) * sizeof(uint64_t)),
      words_(static_cast<uint64_t*>(block_.Data())),
      stride_(WordsPerRow(cols)) {}

int64_t TraceBits::BytesFor(int32_t rows, int32_t cols) {
    return static_cast<int64_t>(rows > 0 ? rows : 0) * static_cast<int64_t>(WordsPerRow(cols)) * 8;
}

void TraceBits::StoreRun(int32_t j, int32_t i0, int32_t count, const double* values, size_t stride) {
    uint64_t* row = words_ + static_cast<size_t>(j) * stride_;
    for (int32_t c = 0; c < count; ++c) {
        const int32_t i = i0 + c;
        const uint64_t bit = values[c * stride] <= values[(c + 1) * stride] ? 1u : 0u;
        uint64_t& word = row[i >> 6];
        word = (word & ~(uint64_t{1} << (i & 63))) | (bit << (i & 63));
    }
}

}  // namespace lumbo
