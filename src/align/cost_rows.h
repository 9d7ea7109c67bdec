#pragma once
// The local cost of any cell, row by row or one cell at a time, exactly as
// the local-cost stage fills Cost (the band is not applied here). Window
// positions beyond the grid ends count as zeros, as the arithmetic defines,
// without being stored: the memory and the time a cell takes are bounded by
// the grid, however long the window.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace lumbo {

enum CostMethod : int32_t { kEuclide = 0, kCorrelation = 1 };

// Extremes of the values written, in the order they are written: the first
// of equal values stays, as comparing cell by cell does.
struct CostExtremes {
    long double min = std::numeric_limits<long double>::infinity();
    long double max = -std::numeric_limits<long double>::infinity();
    void Add(double value) {
        if (value > max) max = value;
        if (value < min) min = value;
    }
    void Add(const CostExtremes& later) {
        if (later.max > max) max = later.max;
        if (later.min < min) min = later.min;
    }
};

class CostRows {
public:
    // The grids are copied: the rows can be asked for after the sub-model's
    // arrays have changed. costMethod is read once.
    CostRows(const std::vector<double>& data1, const std::vector<double>& target1, int32_t windowLength,
             int32_t costMethod);

    int32_t Rows() const { return nTarget_; }
    int32_t Cols() const { return nData_; }
    int32_t Method() const { return method_; }
    int32_t Window() const { return W_; }

    // Doubles of scratch that Row needs, one block per thread.
    size_t ScratchSize() const { return static_cast<size_t>(positions_) + 1; }
    // Rough work of one cell, for sizing chunks of rows.
    int64_t CellWork() const;

    // Every cell of row j into row[0 .. Cols()), their extremes added in
    // column order.
    void Row(int32_t j, double* row, CostExtremes& extremes, double* scratch) const;
    // Cell (j, i), the same value Row gives.
    double Cell(int32_t j, int32_t i) const;
    // The extremes Row would add for row j, without keeping the row: for a
    // window of 1 on finite Euclide costs from the two data values nearest
    // to the target value and the two extreme ones (|t - d| rounded is
    // monotonic in d on either side of t), otherwise from the row itself.
    void RowExtremes(int32_t j, CostExtremes& extremes, double* scratch) const;

    // Bytes this object holds for a grid of these sizes and this window.
    static int64_t BytesFor(int32_t nData, int32_t nTarget, int32_t windowLength, int32_t costMethod);

private:
    void EuclideW1Row(int32_t j, double* row, CostExtremes& extremes) const;
    void EuclideRow(int32_t j, double* row, CostExtremes& extremes) const;
    void CorrelationRow(int32_t j, double* row, CostExtremes& extremes, double* scratch) const;
    double EuclideCell(int32_t j, int32_t i, int32_t valid) const;
    double CorrelationEdgeCell(int32_t j, int32_t i, int32_t valid) const;

    std::vector<double> data_, target_;
    int32_t nData_ = 0, nTarget_ = 0;
    int32_t W_ = 0;          // window length, 0 for a negative one
    int32_t positions_ = 0;  // window positions that can ever be valid: min(W, nData)
    int32_t method_ = 0;
    std::vector<int64_t> offsets_;  // of the first `positions_` window positions
    // Window positions valid on the target side for each row: offsets grow
    // with k, so the valid positions form a prefix.
    std::vector<int32_t> targetValid_;
    bool finiteOnly_ = true;  // every input finite: no difference is not-a-number
    // Correlation: mean and deviation of every full data window (i + W <= nData)
    // and of every full target window (targetValid == W), and their products
    // with W and W - 1 as the cell's formula forms them.
    std::vector<long double> dataMeanTimesW_, dataDevTimesWm1_;
    std::vector<char> dataFlat_;  // deviation not > 0
    std::vector<long double> targetMean_, targetDev_;
    // Window 1, Euclide, finite inputs: the data values in increasing order.
    std::vector<double> sortedData_;
};

// Target offset of window position k: trunc((k * nTarget) / nData), the
// product exact in 64 bits and the quotient in double.
int64_t WindowOffset(int64_t k, int32_t nTarget, int32_t nData);

}  // namespace lumbo
