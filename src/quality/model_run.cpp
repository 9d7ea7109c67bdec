#include "quality/model_run.h"

#include "align/run_alignment.h"
#include "core/errors.h"
#include "core/navigation.h"

namespace lumbo {

int32_t ModelRun::WarningCount() const {
    int32_t count = 0;
    for (const RunDiagnostics& d : diagnostics) count += static_cast<int32_t>(d.warnings.size());
    return count;
}

bool AlignSubModel(WorkingState& state, CapturingView& view, const AlignSettings& settings, int32_t k,
                   ModelRun& run) {
    view.messages.clear();
    view.advice.clear();
    RunOutcome outcome = RunOutcome::Refused;
    std::string error;
    try {
        SelectSubModel(state, view, k);
        ShowTypedSettings(state, view, settings);
        outcome = RunAlignment(state, view);
    } catch (const LumboError& e) {
        error = e.what();
    }
    if (outcome == RunOutcome::Completed) {
        run.diagnostics.push_back(DiagnoseRun(state));
        return true;
    }
    SubModelRefusal refusal;
    refusal.subModel = k;
    refusal.message = !error.empty() ? error : view.messages.empty() ? "not aligned" : view.messages.front();
    if (error.empty() && !view.advice.empty()) refusal.advice = view.advice.front();
    run.refusals.push_back(refusal);
    return false;
}

ModelRun AlignWholeModel(const ModelSnapshot& snapshot, const AlignSettings& settings) {
    WorkingState state = snapshot.state;
    CapturingView view(snapshot.controls);
    ModelRun run;
    PrepareSettings(state, view, settings);
    for (int32_t k = 1; k < state.tiePointCount; ++k) AlignSubModel(state, view, settings, k, run);
    const int32_t rows = std::min(state.dataCount, state.result.Rows());
    run.ages.resize(rows);
    for (int32_t r = 0; r < rows; ++r) run.ages[r] = state.result[r][1];
    return run;
}

}  // namespace lumbo
