#include "align/trace_bits.h"

#include <algorithm>

namespace lumbo {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a group's bits are written as one byte of a word");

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
    if (count == 8 && (i0 & 7) == 0) {
        // A group of columns: one byte of the row (bit i of a word is bit
        // i % 8 of its byte i / 8, the words being little-endian).
        unsigned byte = 0;
        for (int32_t m = 0; m < 8; ++m) {
            const size_t at = static_cast<size_t>(m) * stride;
            byte |= static_cast<unsigned>(values[at] <= values[at + stride]) << m;
        }
        reinterpret_cast<unsigned char*>(row)[i0 >> 3] = static_cast<unsigned char>(byte);
        return;
    }
    // A word at a time: the run's bits within it gathered, then written.
    for (int32_t c = 0; c < count;) {
        const int32_t i = i0 + c;
        const int32_t first = i & 63;
        const int32_t n = std::min(count - c, 64 - first);
        uint64_t bits = 0;
        for (int32_t m = 0; m < n; ++m) {
            const size_t at = static_cast<size_t>(c + m) * stride;
            bits |= static_cast<uint64_t>(values[at] <= values[at + stride]) << m;
        }
        const uint64_t mask = (n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1) << first;
        uint64_t& word = row[i >> 6];
        word = (word & ~mask) | ((bits << first) & mask);
        c += n;
    }
}

}  // namespace lumbo
