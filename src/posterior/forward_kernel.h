#pragma once
// The inner loop of the forward pass: a few rows of one column, every run
// length, with the partial products of the emission terms kept in registers.
#include <cstdint>

namespace lumbo::posterior {

// Rows per call.
constexpr int32_t kKernelRows = 8;

// Rows j0 ... j0 + count - 1 (count <= kKernelRows) of one column:
//   out[j] = sum over L = 1 ... nLocal of (a[L] prev[j-L]) E_L(j),
// E_L(j) = eps[j-L+1] ... eps[j], the terms added in the order of L; with
// entry non-null also entry[j] = (entryScale prev[j-nLocal-1]) E_{nLocal+1}(j).
// prev and eps are indexed by row and must be readable from row -nLocal-1 to
// row j0 + kKernelRows - 1 (zeros where the band is closed); only rows below
// j0 + count are written. Returns the largest value written (0 for none).
double KernelRows(const double* prev, const double* eps, const double* a, int32_t nLocal, int32_t j0, int32_t count,
                double* out, double* entry, double entryScale);

}  // namespace lumbo::posterior
