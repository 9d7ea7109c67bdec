/*
 * Keeps one zero-filled block of doubles per Matrix and reuses it across Resize calls. A size that
 * outgrows the block gets a fresh one, from mmap at 4 MB and above and from calloc below it. A
 * smaller size keeps the block, trimmed by Shrink when the spare part passes KeptMargin, and
 * zeroes only the cells now in use. Release is where a block is given back, with munmap or free
 * chosen by mapped_.
 */
#include "core/matrix.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace lumbo {
namespace {

// Blocks from this size on are mapped directly.
constexpr size_t kMappedBytes = size_t(4) << 20;

}  // namespace

void Matrix::Resize(int32_t rows, int32_t cols) {
    const int32_t r = rows > 0 ? rows : 0;
    const int32_t c = cols > 0 ? cols : 0;
    const size_t cells = static_cast<size_t>(r) * static_cast<size_t>(c);
    // A fresh block needs no memset, because mmap pages and calloc memory both start at zero.
    if (cells > capacity_) {
        Release();
        const size_t bytes = cells * sizeof(double);
        if (bytes >= kMappedBytes) {
            // Fresh anonymous pages read as zeros; they are faulted in where
            // the stages first write them, on whichever thread that is.
            void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            madvise(block, bytes, MADV_HUGEPAGE);
#endif
            cells_ = static_cast<double*>(block);
            mapped_ = true;
        } else {
            cells_ = static_cast<double*>(std::calloc(cells, sizeof(double)));
            if (!cells_) throw std::bad_alloc();
            mapped_ = false;
        }
        capacity_ = cells;
    } else {
        // Example: a 1024 MB block asked for 900 MB has 124 MB spare, under its 225 MB margin, and
        // is kept. Asked for 512 MB, it has 512 MB spare, over the 128 MB margin, and is shrunk.
        if ((capacity_ - cells) * sizeof(double) > KeptMargin(cells * sizeof(double))) Shrink(cells);
        if (cells > 0) std::memset(cells_, 0, cells * sizeof(double));
    }
    rows_ = r;
    cols_ = c;
}

void Matrix::Shrink(size_t cells) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGE_SIZE));
    // The kept size is rounded up to whole pages, so capacity_ may end a little above cells.
    const size_t bytes = (cells * sizeof(double) + page - 1) / page * page;
    if (mapped_ && bytes >= kMappedBytes) {
        // In place: the pages kept stay as they are, the rest goes back.
        if (mremap(cells_, capacity_ * sizeof(double), bytes, 0) != MAP_FAILED) {
            capacity_ = bytes / sizeof(double);
            return;
        }
    }
    Release();
    if (cells == 0) return;
    cells_ = static_cast<double*>(std::calloc(cells, sizeof(double)));
    if (!cells_) throw std::bad_alloc();
    capacity_ = cells;
}

void Matrix::Clear() {
    Release();
    rows_ = cols_ = 0;
}

void Matrix::Release() {
    if (cells_) {
        if (mapped_) munmap(cells_, capacity_ * sizeof(double));
        else std::free(cells_);
    }
    cells_ = nullptr;
    capacity_ = 0;
    mapped_ = false;
}

// Members start from their defaults, so the assignment's Resize has nothing to release.
Matrix::Matrix(const Matrix& other) { *this = other; }

Matrix& Matrix::operator=(const Matrix& other) {
    if (this == &other) return *this;
    Resize(other.rows_, other.cols_);
    if (!Empty()) std::memcpy(cells_, other.cells_, static_cast<size_t>(rows_) * cols_ * sizeof(double));
    return *this;
}

Matrix::Matrix(Matrix&& other) noexcept { *this = std::move(other); }

// Release comes first, so what other receives in the swap is an empty block pointer with capacity
// 0.
Matrix& Matrix::operator=(Matrix&& other) noexcept {
    if (this == &other) return *this;
    Release();
    std::swap(rows_, other.rows_);
    std::swap(cols_, other.cols_);
    std::swap(cells_, other.cells_);
    std::swap(capacity_, other.capacity_);
    std::swap(mapped_, other.mapped_);
    return *this;
}

Matrix::~Matrix() { Release(); }

}  // namespace lumbo
