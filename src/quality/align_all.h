#pragma once
// Aligning every sub-model in turn, from 1 to the last, each with its own
// stored settings: what `lumbo-cli align --all` does without options, step
// for step (navigation shows the sub-model's record in the controls, the run
// takes its settings from them), for the windows' "Align all sub-models". A
// sub-model refused at any step (its grid, its settings, its run) is
// reported with its message and the others still run; nothing is shown in a
// message box. "Stop" (state.stopRequested, raised through the view's
// events) ends the sub-model under way as it ends a run; raised between two
// sub-models, it starts no further one.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "align/run_alignment.h"
#include "core/view.h"
#include "core/working_state.h"
#include "quality/run_diagnostics.h"

namespace lumbo {

struct SubModelOutcome {
    int32_t subModel = 0;
    // Completed; Refused (a check failed, or an error ended one of its
    // steps); Stopped.
    RunOutcome outcome = RunOutcome::Refused;
    std::string message;           // the refusal's message, or the error's text
    std::string advice;            // the line of advice beside a refused check
    RunDiagnostics diagnostics;    // of a completed run
};

struct AlignAllReport {
    int32_t subModels = 0;                  // in the time model
    std::vector<SubModelOutcome> outcomes;  // in the order run
    bool stopped = false;                   // by "Stop": the last outcome may be Stopped

    int32_t Aligned() const;
    int32_t Refused() const;
};

struct AlignAllHooks {
    // Why sub-model k is not to be run (empty: run it). A sub-model given a
    // reason is reported refused with it, and left as it is.
    std::function<std::string(int32_t k)> skip = [](int32_t) { return std::string(); };
    // Before sub-model k (of count) is made current.
    std::function<void(int32_t k, int32_t count)> starting = [](int32_t, int32_t) {};
    // After each sub-model, with the state as its run left it (its grids, its
    // result rows): what a caller keeps of every run.
    std::function<void(const SubModelOutcome& outcome, const WorkingState& state)> ended =
        [](const SubModelOutcome&, const WorkingState&) {};
};

// Needs data, target and time model loaded (else no sub-model is run).
AlignAllReport AlignAllSubModels(WorkingState& state, View& view, const AlignAllHooks& hooks = {});

// What the whole model's alignment did, in `seconds`, as plain lines:
// "Aligned 20 of 22 sub-models in 00:00:03.120", where "Stop" ended it, then
// each refused sub-model as the command line reports it ("Sub-model 3 not
// aligned: ..." and its advice), then each warning by sub-model ("Warning:
// Sub-model 5: ...").
std::vector<std::string> AlignAllSummary(const AlignAllReport& report, double seconds);

}  // namespace lumbo
