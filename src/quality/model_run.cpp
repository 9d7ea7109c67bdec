#include "quality/model_run.h"

#include <new>

#include "align/run_alignment.h"
#include "core/errors.h"
#include "core/null_view.h"
#include "quality/refusal_advice.h"

namespace lumbo {

int32_t ModelRun::WarningCount() const {
    int32_t count = 0;
    for (const RunDiagnostics& d : diagnostics) count += static_cast<int32_t>(d.warnings.size());
    return count;
}

bool AlignSubModel(WorkingState& state, const SettingsOverrides& overrides, long double modelInterval, int32_t k,
                   ModelRun& run) {
    NullView view;
    SubModelRefusal refusal;
    refusal.subModel = k;
    try {
        if (k < 1 || k > state.tiePointCount - 1) {
            throw LumboError("There is no sub-model " + std::to_string(k) + ": the time model has " +
                             std::to_string(state.tiePointCount - 1) + " sub-model(s)");
        }
        state.currentSubModel = k;
        const RunReport report = RunAlignment(state, overrides.Over(state.subModelSettings[k - 1], modelInterval), view);
        if (report.outcome == RunOutcome::Completed) {
            run.diagnostics.push_back(DiagnoseRun(state));
            return true;
        }
        refusal.message = report.message.empty() ? "not aligned" : report.message;
        refusal.advice = RefusalAdvice(state, report);
    } catch (const LumboError& e) {
        refusal.message = e.what();
    }
    run.refusals.push_back(refusal);
    return false;
}

ModelRun AlignWholeModel(const ModelSnapshot& snapshot, const SettingsOverrides& overrides) {
    WorkingState state = snapshot.state;
    ModelRun run;
    ApplyRateBand(state, overrides);
    for (int32_t k = 1; k < state.tiePointCount; ++k) AlignSubModel(state, overrides, snapshot.dataInterval, k, run);
    const int32_t rows = std::min(state.dataCount, state.result.Rows());
    run.ages.resize(rows);
    for (int32_t r = 0; r < rows; ++r) run.ages[r] = state.result[r][1];
    return run;
}

}  // namespace lumbo
