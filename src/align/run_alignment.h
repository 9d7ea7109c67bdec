#pragma once
// One alignment run of the current sub-model, from the "DTW" settings to the
// result rows.
#include <cstdint>
#include <string>

#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

enum class RunOutcome {
    Completed,  // result rows and the settings record updated
    Refused,    // a check failed; its message was shown
    Stopped,    // "Stop" ended the run between rows
};

// Aligns sub-model currentSubModel. Conversion errors of the settings and an
// impossible allocation throw LumboError; nothing is then emptied.
RunOutcome RunAlignment(WorkingState& state, View& view);

// trunc(S * 8 / 1000000) in single precision, S = 2 * nData1 * nTarget1 +
// nData + nTarget + nData1 + nTarget1 summed exactly.
int64_t MemoryEstimateMB(int32_t nData, int32_t nTarget, int32_t nData1, int32_t nTarget1);

// Number of target grid points for a target interval and step:
// trunc(q) + 1, plus one more when q has a positive fractional part.
int64_t TargetGridCount(double interval, long double step);

// Elapsed time as hh:mm:ss.zzz.
std::string FormatElapsed(double seconds);

}  // namespace lumbo
