/*
 * Binds the generic trace and placement templates to concrete sources: a full D matrix or the
 * packed bits of a lean run for the trace, and a cost matrix for placement.
 */
#include "align/warping_path.h"

namespace lumbo {

std::vector<int32_t> TraceRunStarts(const Matrix& d, int32_t nLocal, long double elasticity,
                                    bool allowHiatuses) {
    // This is the same comparison the trace bits store, so both overloads give identical run
    // starts.
    return TraceRunStartsWith(d.Rows(), d.Cols(), nLocal, elasticity, allowHiatuses,
                              [&d](int32_t j, int32_t i) { return d[j][i - 1] <= d[j][i]; });
}

std::vector<int32_t> TraceRunStarts(const TraceBits& bits, int32_t nTarget, int32_t nData, int32_t nLocal,
                                    long double elasticity, bool allowHiatuses) {
    return TraceRunStartsWith(nTarget, nData, nLocal, elasticity, allowHiatuses,
                              [&bits](int32_t j, int32_t i) { return bits.ArrivesFromPrevious(j, i); });
}

std::vector<int32_t> MatchWithinRuns(const Matrix& cost, const std::vector<int32_t>& runStarts) {
    return MatchWithinRunsWith(cost.Rows(), runStarts, [&cost](int32_t j, int32_t i) { return cost[j][i]; });
}

}  // namespace lumbo
