#pragma once
// A two-dimensional array of doubles in one contiguous row-major block,
// indexed [row][column] from 0.
//
// Large blocks come straight from the operating system as zero pages, asked
// for as huge pages where the system has them: the cost matrices of a long
// record reach gigabytes, and faulting them in 4 KB at a time, or filling
// them with zeros before use, would take longer than the alignment itself.
// A block is kept when a later size fits it within a modest margin, and only
// the cells in use are zeroed again; what lies beyond the margin is given
// back, so a large run's memory does not stay with a small one.
#include <cstddef>
#include <cstdint>

namespace lumbo {

class Matrix {
public:
    Matrix() = default;
    Matrix(int32_t rows, int32_t cols) { Resize(rows, cols); }
    Matrix(const Matrix& other);
    Matrix& operator=(const Matrix& other);
    Matrix(Matrix&& other) noexcept;
    Matrix& operator=(Matrix&& other) noexcept;
    ~Matrix();

    // Every cell becomes 0; negative sizes count as 0. Throws std::bad_alloc
    // when the block cannot be had.
    void Resize(int32_t rows, int32_t cols);
    // No cells, and the block is given back.
    void Clear();

    int32_t Rows() const { return rows_; }
    int32_t Cols() const { return cols_; }
    bool Empty() const { return rows_ == 0 || cols_ == 0; }

    double* operator[](size_t row) { return cells_ + row * static_cast<size_t>(cols_); }
    const double* operator[](size_t row) const { return cells_ + row * static_cast<size_t>(cols_); }

    double* Data() { return cells_; }
    const double* Data() const { return cells_; }

    // Bytes of the block held, whatever the size in use.
    size_t CapacityBytes() const { return capacity_ * sizeof(double); }
    // Bytes a block may hold beyond what a size of `bytes` needs before
    // the rest is given back: a quarter of it, at least 64 MB.
    static size_t KeptMargin(size_t bytes) { return bytes / 4 > (size_t(64) << 20) ? bytes / 4 : size_t(64) << 20; }

private:
    void Release();
    // Gives back the block beyond `cells` cells, keeping their contents.
    void Shrink(size_t cells);

    int32_t rows_ = 0;
    int32_t cols_ = 0;
    double* cells_ = nullptr;
    size_t capacity_ = 0;  // cells in the block
    bool mapped_ = false;  // block from mmap rather than calloc
};

}  // namespace lumbo
