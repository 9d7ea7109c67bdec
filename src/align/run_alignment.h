#pragma once
// One alignment run of the current sub-model, from its settings to the
// result rows.
#include <cstdint>
#include <string>

#include "align/run_settings.h"
#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

enum class RunOutcome {
    Completed,  // result rows and the settings record updated
    Refused,    // a check failed; its message was shown
    Stopped,    // "Stop" ended the run between rows
};

// How a run ended. A refused run names the check that failed and its
// message, for the caller to show (with advice, where it has some).
struct RunReport {
    RunOutcome outcome = RunOutcome::Refused;
    RunCheck check = RunCheck::None;
    std::string message;
    // The grids the checks judged (a refusal empties the sub-model's arrays
    // and their counts): what advice on the refusal needs.
    int32_t gridCount = 0, targetGridCount = 0;
};

// Aligns sub-model currentSubModel with the settings given: resamples it,
// makes the checks, runs the three stages (progress, events and "Stop"
// through the view), stores the settings in the sub-model's record and
// draws what a run draws. A refusal is reported, not shown; after it the
// sub-model's arrays and the matrices are empty. A grid that cannot be built
// and an impossible allocation throw LumboError.
RunReport RunAlignment(WorkingState& state, const RunSettings& settings, View& view);

// trunc(S * 8 / 1000000) in single precision, S = 2 * nData1 * nTarget1 +
// nData + nTarget + nData1 + nTarget1 summed exactly.
int64_t MemoryEstimateMB(int32_t nData, int32_t nTarget, int32_t nData1, int32_t nTarget1);

// Number of target grid points for a target interval and step:
// trunc(q) + 1, plus one more when q has a positive fractional part.
int64_t TargetGridCount(double interval, long double step);

// Elapsed time as hh:mm:ss.zzz.
std::string FormatElapsed(double seconds);

}  // namespace lumbo
