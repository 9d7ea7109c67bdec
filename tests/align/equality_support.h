#pragma once
// What the equality tests of the engine against the reference share:
// randomised sub-models of many shapes and kinds, and bit-for-bit comparison
// of matrices and extended values.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "align/reference_engine.h"
#include "core/matrix.h"

namespace lumbo::equality {

bool SameBits(long double a, long double b);
bool SameBits(double a, double b);

// Index of the first cell whose bits differ, or -1.
int64_t FirstDifference(const Matrix& a, const Matrix& b);
// "cell (row, column) = value" of cell k, for messages.
std::string Cell(const Matrix& m, int64_t k);

// A sub-model: a target of a few periods on a regular grid, and the data the
// target seen through a varying rate, with noise; or integer values, so that
// many cells cost the same; or long flat stretches.
enum class Series { Smooth, Integers, Flat };

struct SubModel {
    std::vector<double> data, target, targetT;
};

SubModel MakeSubModel(std::mt19937& random, int32_t nData, int32_t nTarget, Series kind);

struct Case {
    int32_t nData, nTarget;
    reference::Settings settings;
    Series kind;
    std::string Describe() const;
};

long double RandomElasticity(std::mt19937& random);

// Trial `trial` of a randomised sweep: shapes from tiny to a few hundred by
// a few thousand, maxRunLength anywhere the run's checks let it be, both methods
// by turns, windows 0, 1, 2, 7 (2 to 10 for correlation), any elasticity,
// hiatuses or not, any kind of series.
Case RandomCase(std::mt19937& random, int trial);

}  // namespace lumbo::equality
