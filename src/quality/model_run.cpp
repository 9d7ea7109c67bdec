/*
 * Aligns sub-models one at a time through RunAlignment with a null view and records each outcome
 * in a ModelRun as diagnostics or a refusal. AlignWholeModel copies the snapshot and sets the rate
 * band first. It then runs sub-models 1 to the last in order and copies each result row's column 1
 * into ages.
 */
#include "quality/model_run.h"

#include <new>

#include "align/run_alignment.h"
#include "core/errors.h"
#include "core/null_view.h"
#include "quality/refusal_advice.h"

namespace lumbo {
namespace {

// Called on every path out of AlignSubModel, so the matrices go whether the run completed, refused
// or threw.
void ReleaseMatrices(WorkingState& state) {
    state.cost.Clear();
    state.accumulated.Clear();
    state.leanCells.reset();
}

}  // namespace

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
        // Valid sub-models are 1 to tiePointCount - 1; four tie points give sub-models 1 to 3.
        if (k < 1 || k > state.tiePointCount - 1) {
            throw LumboError("There is no sub-model " + std::to_string(k) + ": the time model has " +
                             std::to_string(state.tiePointCount - 1) + " sub-model(s)");
        }
        state.currentSubModel = k;
        // Sub-model k's stored record sits at slot k - 1, with the overrides laid over it.
        const RunReport report = RunAlignment(state, overrides.Over(state.subModelSettings[k - 1], modelInterval), view);
        // The diagnostics need the grids and the path, not the matrices: they
        // go at once, before the job's memory is held for its next run.
        ReleaseMatrices(state);
        if (report.outcome == RunOutcome::Completed) {
            run.diagnostics.push_back(DiagnoseRun(state));
            return true;
        }
        // An empty report message is replaced, so every refusal carries text.
        refusal.message = report.message.empty() ? "not aligned" : report.message;
        refusal.advice = RefusalAdvice(state, report);
    } catch (const LumboError& e) {
        ReleaseMatrices(state);
        refusal.message = e.what();
    } catch (const std::bad_alloc&) {
        ReleaseMatrices(state);
        refusal.message = "out of memory";
    }
    run.refusals.push_back(refusal);
    return false;
}

void RefuseEverySubModel(const WorkingState& state, const std::string& reason, ModelRun& run) {
    for (int32_t k = 1; k < state.tiePointCount; ++k) run.refusals.push_back(SubModelRefusal{k, reason, {}});
}

ModelRun AlignWholeModel(const ModelSnapshot& snapshot, const SettingsOverrides& overrides) {
    WorkingState state = snapshot.state;
    ModelRun run;
    try {
        ApplyRateBand(state, overrides);
    } catch (const LumboError& e) {
        RefuseEverySubModel(state, e.what(), run);
    }
    // A failed rate band leaves refusals non-empty, so no sub-model is aligned and ages keep what
    // the result table held.
    if (run.refusals.empty()) {
        for (int32_t k = 1; k < state.tiePointCount; ++k) AlignSubModel(state, overrides, snapshot.dataInterval, k, run);
    }
    // Rows are capped at the smaller of the data count and the result's row count.
    const int32_t rows = std::min(state.dataCount, state.result.Rows());
    run.ages.resize(rows);
    for (int32_t r = 0; r < rows; ++r) run.ages[r] = state.result[r][1];
    return run;
}

}  // namespace lumbo
