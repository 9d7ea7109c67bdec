#pragma once
// A two-dimensional array of doubles in one contiguous row-major block,
// indexed [row][column] from 0.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumbo {

class Matrix {
public:
    Matrix() = default;
    Matrix(int32_t rows, int32_t cols) { Resize(rows, cols); }

    // Every cell becomes 0; negative sizes count as 0.
    void Resize(int32_t rows, int32_t cols) {
        rows_ = rows > 0 ? rows : 0;
        cols_ = cols > 0 ? cols : 0;
        cells_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), 0.0);
    }
    void Clear() { Resize(0, 0); cells_.shrink_to_fit(); }

    int32_t Rows() const { return rows_; }
    int32_t Cols() const { return cols_; }
    bool Empty() const { return cells_.empty(); }

    double* operator[](size_t row) { return cells_.data() + row * static_cast<size_t>(cols_); }
    const double* operator[](size_t row) const { return cells_.data() + row * static_cast<size_t>(cols_); }

    double* Data() { return cells_.data(); }
    const double* Data() const { return cells_.data(); }

private:
    int32_t rows_ = 0;
    int32_t cols_ = 0;
    std::vector<double> cells_;
};

}  // namespace lumbo
