#pragma once
// What makes a series or a time model unusable, as the loaders see it. The
// text readers and the project file apply the same checks; each check gives
// the reason in words (without the file's name), or an empty text.
#include <string>
#include <vector>

namespace lumbo {

// Fewer than two samples: "<count> <unit>(s): a series needs at least two
// samples", the unit being what the file counts ("line", "sample").
std::string TooFewSamples(size_t count, const std::string& unit);

// True when every position lies above the one before it (each difference
// formed in double).
bool StrictlyIncreasing(const std::vector<double>& positions);

// Advice for positions that do not strictly increase: the first two lines
// (counted from 1) out of order and what to do; empty when they increase.
std::string PositionsOutOfOrder(const std::vector<double>& positions);

// A position that appears more than once.
std::string RepeatedPosition(const std::vector<double>& positions);

// Values whose spread cannot be standardised (all equal, or not finite).
std::string CannotStandardise(const std::vector<double>& values);

// The first value that is not a finite number, named by `what` and its
// place counted from 1 ("data position 3 is Nan").
std::string NotFinite(const std::vector<double>& values, const std::string& what);

// A time model that gives no usable sub-models: fewer than two tie points,
// data-axis positions that do not increase, two consecutive tie points (or
// the first and the last) at one target-axis position. Consecutive tie
// points are named as "<unit>s k and k + 1" ("lines", "tie points").
std::string TiePointProblem(const std::vector<double>& positions, const std::vector<double>& targetPositions,
                            const std::string& unit);

}  // namespace lumbo
