#pragma once
// Small working states whose lattices are tiny enough to enumerate every
// path: data and target are smooth random-looking curves, the tie points
// span the whole record.
#include <cmath>
#include <cstdint>

#include "core/working_state.h"
#include "posterior/lattice.h"

namespace lumbo::testing {

// Data every 1 depth unit from 0 to dataLast, target every 1 time unit from
// 0 to targetLast; tie points at the two ends.
inline WorkingState SmallState(int32_t dataLast, int32_t targetLast, double phase = 0) {
    WorkingState s;
    for (int32_t k = 0; k <= dataLast; ++k) {
        s.dataDepths.push_back(k);
        s.dataValues.push_back(std::sin(1.3 * k + phase) + 0.4 * std::cos(3.1 * k));
    }
    for (int32_t k = 0; k <= targetLast; ++k) {
        s.targetTimes.push_back(k);
        s.targetValues.push_back(std::sin(0.45 * k + phase) + 0.3 * std::sin(1.7 * k + 1));
    }
    s.tieDepths = {0, static_cast<double>(dataLast)};
    s.tieTimes = {0, static_cast<double>(targetLast)};
    s.tiePointCount = 2;
    s.dataCount = dataLast + 1;
    s.targetCount = targetLast + 1;
    return s;
}

// Settings giving nData = dataLast + 1 samples and about maxRate * targetLast
// target samples, N_Local = maxRate / minRate.
inline RunSettings SmallSettings(long double minRate, long double maxRate, bool hiatuses = false, int32_t window = 1,
                                 int32_t method = 0) {
    RunSettings s;
    s.dataInterval = 1;
    s.minRate = minRate;
    s.maxRate = maxRate;
    s.windowLength = window;
    s.costMethod = method;
    s.allowHiatuses = hiatuses;
    return s;
}

}  // namespace lumbo::testing
