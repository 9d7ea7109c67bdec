#pragma once
// The three alignment stages written out plainly, one cell and one candidate
// at a time, on one thread: local costs, band and accumulation, path trace
// and placing. It is the yardstick the engine in src/align is measured
// against, for its results (bit for bit) and for its speed, so it stays as
// simple as the rules it follows and is never optimised.
#include <cstdint>
#include <vector>

#include "align/row_events.h"
#include "core/matrix.h"

namespace lumbo::reference {

// Cost[j][i] for every target sample j and data sample i, and the extremes
// of the values written. The method is read again for every cell. Returns
// false when events.startRow asked to stop at the start of a row.
bool LocalCosts(const std::vector<double>& data1, const std::vector<double>& target1, int32_t windowLength,
                const int32_t& costMethod, Matrix& cost, long double& minCost, long double& maxCost,
                const RowEvents& events = RowEvents{});

// +infinity in every cell that meets one of the four band conditions.
void CloseBand(Matrix& cost, int32_t nLocal);

// Boundary, then every cell of D from its nLocal candidates.
bool Accumulate(const Matrix& cost, int32_t nLocal, Matrix& d, std::vector<double>& dLocal, long double& minD,
                long double& maxD, const RowEvents& events = RowEvents{});

// Run start of every data sample, traced back from the last target sample.
std::vector<int32_t> TraceRunStarts(const Matrix& d, int32_t nLocal, long double elasticity, bool allowHiatuses);

// Matched target sample of every data sample within its run; the ends fixed.
std::vector<int32_t> PlaceWithinRuns(const Matrix& cost, const std::vector<int32_t>& runStarts);

// Everything one alignment produces, and the three stages run in a row on it.
struct Alignment {
    Matrix cost, d;
    std::vector<double> dLocal;
    long double minCost = 0, maxCost = 0, minD = 0, maxD = 0;
    std::vector<int32_t> runStarts, matched;
    std::vector<double> data1T1;
};

struct Settings {
    int32_t windowLength = 1;
    int32_t costMethod = 0;
    int32_t nLocal = 2;
    long double elasticity = 100;
    bool allowHiatuses = false;
};

// Sizes the matrices (zero) and runs every stage; data1T1[i] is
// target1T[matched[i]].
void Align(const std::vector<double>& data1, const std::vector<double>& target1,
           const std::vector<double>& target1T, const Settings& settings, Alignment& out);

}  // namespace lumbo::reference
