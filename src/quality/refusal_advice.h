#pragma once
// One line of advice beside each refusal of a run: which fields to change,
// named by their labels, and to what. The refusal messages themselves stay
// as they are; the advice is shown under them.
#include <string>

#include "core/working_state.h"

namespace lumbo {

// The settings checks of a run, in the order the run makes them.
enum class RunCheck {
    None,
    TargetGrid,         // N_Target1 <= N_Data1: "... Increase MaxV!"
    NoLocalSteps,       // N_Local = 0: "... Increase MaxV or decrease MinV!"
    MinRateTooHigh,     // N_Local <= 1.1 N_Target1/N_Data1: "... Decrease MinV!"
    MinRateTooLow,      // N_Local >= N_Target1 - 1: "... Increase MinV or decrease MaxV!"
    CorrelationWindow,  // Correlation with window length 1
};

// The advice for a refused check, from the state as the check left it
// (MinV, MaxV, XStep, N_Data1, N_Target1 and the current sub-model's tie
// points). Limits are given with six significant digits, rounded so that the
// value named passes the check. Empty for RunCheck::None.
std::string RefusalAdvice(const WorkingState& state, RunCheck check);

}  // namespace lumbo
