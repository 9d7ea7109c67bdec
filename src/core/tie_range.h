#pragma once
// Tie points that lie outside the series they tie: a depth above the first
// or below the last data sample, an age outside the target's span. Such a
// time model loads as it is, but a sub-model that reaches out there would be
// aligned against series extrapolated far beyond anything measured: the
// user is told at load time which tie points lie outside, and those
// sub-models are left unaligned, saying why.
#include <cstdint>
#include <string>
#include <vector>

#include "core/working_state.h"

namespace lumbo {

struct TieOutside {
    int32_t number = 0;        // 1-based
    bool pastData = false;     // its depth lies outside the data's depths
    bool pastTarget = false;   // its age lies outside the target's span
};

// The tie points outside, in order; nothing unless data, target and time
// model are loaded.
std::vector<TieOutside> TiePointsOutside(const WorkingState& state);

// "Tie point 23 (depth 210.5, age 5400) lies outside the data (depths 0.79
// to 202.16) and the target (ages 0 to 5320): the sub-models it ends are
// left unaligned", for one or more; empty when every tie point lies inside.
std::string TiePointsOutsideWarning(const WorkingState& state);

// Why sub-model k (1-based) is left unaligned: "tie point 23 (depth 210,
// age 5400) lies past the last data sample (depth 202.16) and outside the
// target's ages (0 to 5320): the series would only be extrapolated there";
// empty when both its tie points lie inside.
std::string SubModelOutsideReason(const WorkingState& state, int32_t k);

}  // namespace lumbo
