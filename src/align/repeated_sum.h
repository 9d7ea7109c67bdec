#pragma once
// The same term added to a running sum many times over, in extended
// precision, as a loop of that many additions would leave it, without the
// loop: a window that reaches far beyond the grid adds one and the same term
// for each position past its end.
#include <cstdint>

namespace lumbo {

// The result of `for (count times) sum = sum + term;` in extended precision
// with rounding to nearest, ties to even. Takes time in the number of binary
// orders of magnitude the sum passes through, not in count.
long double AddRepeatedly(long double sum, long double term, uint64_t count);

}  // namespace lumbo
