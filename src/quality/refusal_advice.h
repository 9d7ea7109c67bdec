#pragma once
// One line of advice beside each refusal of a run: which fields to change,
// named by their labels, and to what. The refusal messages themselves stay
// as they are; the advice is shown under them.
#include <string>

#include "align/run_alignment.h"
#include "core/working_state.h"

namespace lumbo {

// The advice for a refused check, from the state as the check left it
// (minRate, maxRate, dataStep, gridCount, targetGridCount and the current sub-model's tie
// points). Limits are given with six significant digits, rounded so that the
// value named passes the check. Empty for RunCheck::None.
std::string RefusalAdvice(const WorkingState& state, const RunReport& report);

}  // namespace lumbo
