/*
 * Runs one sub-model alignment against the working state and the view. RunAlignment resamples the
 * data between two tie points and sizes a target grid in time. It refuses unusable settings before
 * any matrix is reserved, then reserves the cost matrices whole or lean and computes local costs,
 * accumulated costs and the matched path, in that order. Both long stages report through RowEvents
 * that step the progress bar, process window events and stop once stopRequested is set; a stop
 * returns at once with the colour maps still off. On completion, the grid times, plots and result
 * rows are rewritten and the sub-model's settings are recorded.
 */
#include "align/run_alignment.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "align/accumulated_cost.h"
#include "align/lean_matrices.h"
#include "align/local_cost.h"
#include "align/result_assembly.h"
#include "align/run_memory.h"
#include "align/warping_path.h"
#include "core/controls.h"
#include "core/errors.h"
#include "core/job_memory.h"
#include "core/memory_guard.h"
#include "core/numbers.h"
#include "core/time_model.h"

namespace lumbo {

int64_t MemoryEstimateMB(int32_t nData, int32_t nTarget, int32_t nData1, int32_t nTarget1) {
    // Counts the two matrices and the four arrays at 8 bytes a cell, in millions of bytes,
    // truncated. Grids of 1000 by 2000 plus 5000 other points give 4005000 cells, which is 32.04,
    // so 32.
    const int64_t cells = 2 * static_cast<int64_t>(nData1) * nTarget1 + nData + nTarget + nData1 + nTarget1;
    const float s = static_cast<float>(cells);
    const float mb = s * 8.0f / 1000000.0f;
    return static_cast<int64_t>(std::trunc(mb));
}

int64_t TargetGridCount(double interval, long double step) {
    const long double q = static_cast<long double>(interval) / step;
    if (!(q < 4e18L)) return INT64_MAX;  // far beyond any usable grid
    const int64_t whole = TruncToInt64(q);
    const long double fraction = q - std::trunc(q);
    // One point per whole step plus the start point, and one more when a fraction is left. An
    // interval of 9 with step 3 gives 4 points; an interval of 10 gives 5, the last one set to the
    // closing tie by BuildTargetGrid.
    return whole + 1 + (fraction > 0 ? 1 : 0);
}

std::string FormatElapsed(double seconds) {
    const long long ms = std::llround(seconds * 1000.0);
    char buf[64];
    // Hours, minutes, seconds and milliseconds from a rounded millisecond count: 3725.5 seconds
    // gives 01:02:05.500.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return buf;
}

namespace {

// After a failed check: the sub-model's arrays and the matrices are emptied
// and their counts follow.
void EmptySubModel(WorkingState& state) {
    state.gridData.clear();
    state.gridDepths.clear();
    state.gridTimes.clear();
    state.targetGrid.clear();
    state.targetGridTimes.clear();
    state.cost.Clear();
    state.accumulated.Clear();
    state.leanCells.reset();
    state.gridCount = 0;
    state.targetGridCount = 0;
}

void BuildTargetGrid(WorkingState& state) {
    const int32_t s = state.currentSubModel;
    const int32_t n = state.targetGridCount;
    state.targetGridTimes.assign(n, 0.0);
    state.targetGrid.assign(n, 0.0);
    const long double start = state.tieTimes[s - 1];
    for (int32_t k = 0; k < n; ++k) {
        // Each time is computed from the start plus k steps in long double, so rounding does not
        // build up from point to point.
        state.targetGridTimes[k] = static_cast<double>(start + static_cast<long double>(k) * state.targetStep);
    }
    // The last point is set to the closing tie time, which the step need not reach exactly.
    state.targetGridTimes[n - 1] = state.tieTimes[s];
    // AssembleResultRows rebuilds this interpolant from the target grid, so it holds the raw
    // target only until then.
    state.targetInterpolant.Build(state.targetTimes, state.targetValues);
    for (int32_t k = 0; k < n; ++k) state.targetGrid[k] = state.targetInterpolant.Calc(state.targetGridTimes[k]);
}

}  // namespace

RunReport RunAlignment(WorkingState& state, const RunSettings& settings, View& view) {
    view.ProcessEvents();
    if (!state.AllLoaded()) {
        return {RunOutcome::Refused, RunCheck::NothingLoaded, "Import Data, Target and Time Model first!"};
    }
    // Both colour maps stay off while the matrices are rewritten; only a completed run turns them
    // back on.
    view.SetColorMapActive(ColorMapId::CostMap, false);
    view.SetColorMapActive(ColorMapId::AccumulatedCostMap, false);
    state.stopRequested = false;

    const int32_t s = state.currentSubModel;
    view.SetText(Control::SubModelNumber, std::to_string(s));
    // The last sub-model ends at the last tie point, so there is no next one to go to.
    if (s == state.tiePointCount - 1) view.SetEnabled(Control::NextButton, false);
    ShowSubModelRanges(state, view);
    const auto startTime = std::chrono::steady_clock::now();

    ResampleSubModel(state, view, settings.dataInterval);
    state.maxRate = settings.maxRate;
    state.minRate = settings.minRate;

    // The target grid step is the time that the data step covers at the maximum rate.
    state.targetStep = state.dataStep / state.maxRate;
    const int64_t targetCount = TargetGridCount(state.tieTimes[s] - state.tieTimes[s - 1], state.targetStep);
    // Checked before narrowing to int32_t, since TargetGridCount can return INT64_MAX.
    if (targetCount > INT32_MAX) {
        throw LumboError("The target grid of sub-model " + std::to_string(s) +
                         " would exceed 2147483647 points: decrease Max Sed. Rate or increase the data "
                         "resampling interval");
    }
    state.targetGridCount = TargetGridLength(targetCount);

    view.SetText(Control::RunInfo, "Appr. " +
                                       std::to_string(MemoryEstimateMB(state.dataCount, state.targetCount,
                                                                       state.gridCount, state.targetGridCount)) +
                                       " MB RAM is needed ");

    // maxRunLength is recomputed only when the target grid is longer than the data grid; otherwise
    // Validate and the plan see the value already in the state.
    if (state.targetGridCount > state.gridCount) state.maxRunLength = MaxRunLengthOf(settings);
    // Every check before anything is reserved: a refused grid empties the
    // sub-model's arrays, a negative window leaves the state as resampled.
    const SettingsRefusal refused = settings.Validate({state.gridCount, state.targetGridCount, state.maxRunLength});
    if (refused.check == RunCheck::NegativeWindow) throw LumboError(refused.message);
    if (refused.check != RunCheck::None) {
        RunReport refusal{RunOutcome::Refused, refused.check, refused.message};
        // The counts are copied into the report before EmptySubModel zeroes them.
        refusal.gridCount = state.gridCount;
        refusal.targetGridCount = state.targetGridCount;
        EmptySubModel(state);
        return refusal;
    }

    // The matrices are allocated once the settings are known to be usable:
    // whole, or lean when they would not fit comfortably (or as asked).
    const int32_t windowLength = settings.windowLength;
    // The plan is counted, never walked, so that a run too large for this
    // process is refused at once, saying what its figure counts. Alongside
    // other jobs the run waits here until its memory fits beside theirs.
    const RunMemoryPlan plan =
        PlanRunMemory(settings.matrices, settings.matricesDrawn, state.targetGridCount, state.gridCount,
                      state.maxRunLength, windowLength, settings.costMethod, MemoryBudgetBytes());
    state.leanCells.reset();
    const std::string counted = DescribeRunMemory(plan) + "; the \"Appr.\" figure counts the two matrices whole";
    if (plan.lean) {
        HoldRunMemory(plan.bytes, "the cost matrices of this run, kept lean,", counted);
        // A lean run keeps no whole matrices: both are cleared, and its cells are reached through
        // LeanMatrices.
        state.cost.Clear();
        state.accumulated.Clear();
    } else {
        HoldRunMemory(plan.bytes, "the cost matrices of this run", counted);
        state.cost.Resize(state.targetGridCount, state.gridCount);
        state.accumulated.Resize(state.targetGridCount, state.gridCount);
    }

    BuildTargetGrid(state);

    view.SetProgress(0, state.targetGridCount - 1, 1, 0);

    // Rows asked for so far: the stage's rows start at target row 1 (local
    // costs) and 2 (accumulation), counted from 1.
    int32_t rowsAsked = 0;
    RowEvents costEvents;
    costEvents.idle = [&] { view.ProcessEvents(); };
    // During local costs the progress bar moves as each row is asked for; during accumulation it
    // moves as each row ends.
    costEvents.startRow = [&] {
        ++rowsAsked;
        view.StepProgress();
        view.ProcessEvents();
        return !state.stopRequested;
    };
    view.RunStageStarted(RunStage::LocalCosts);
    std::shared_ptr<LeanMatrices> lean;
    if (plan.lean) {
        lean = std::make_shared<LeanMatrices>(
            CostRows(state.gridData, state.targetGrid, windowLength, settings.costMethod), state.maxRunLength,
            plan.spacing, plan.cacheBytes);
        if (!ComputeLocalCostExtremes(lean->Costs(), state.minCost, state.maxCost, costEvents)) {
            view.RunStopped(RunStage::LocalCosts, rowsAsked, state.targetGridCount);
            return {RunOutcome::Stopped, RunCheck::None, {}};
        }
    } else {
        if (!ComputeLocalCosts(state.gridData, state.targetGrid, windowLength, settings.costMethod, state.cost,
                               state.minCost, state.maxCost, costEvents)) {
            view.RunStopped(RunStage::LocalCosts, rowsAsked, state.targetGridCount);
            return {RunOutcome::Stopped, RunCheck::None, {}};
        }
        CloseBand(state.cost, state.maxRunLength);
    }
    ShowCostScale(state, view);

    view.SetProgressPosition(0);
    RowEvents accumulateEvents;
    accumulateEvents.idle = [&] { view.ProcessEvents(); };
    accumulateEvents.startRow = [&] {
        ++rowsAsked;
        view.ProcessEvents();
        return !state.stopRequested;
    };
    accumulateEvents.endRow = [&] { view.StepProgress(); };
    rowsAsked = 1;
    view.RunStageStarted(RunStage::AccumulatedCost);
    TraceBits bits;
    bool accumulated;
    if (lean) {
        bits = TraceBits(state.targetGridCount, state.gridCount);
        // A negative run length gives an empty candidate vector.
        state.runCandidates.assign(state.maxRunLength > 0 ? state.maxRunLength : 0, 0.0);
        accumulated = lean->Accumulate(bits, state.minAccumulated, state.maxAccumulated, accumulateEvents);
    } else {
        accumulated = AccumulateCosts(state.cost, state.maxRunLength, state.accumulated, state.runCandidates,
                                      state.minAccumulated, state.maxAccumulated, accumulateEvents);
    }
    if (!accumulated) {
        view.RunStopped(RunStage::AccumulatedCost, rowsAsked, state.targetGridCount);
        return {RunOutcome::Stopped, RunCheck::None, {}};
    }
    ShowAccumulatedCostScale(state, view);

    const long double elasticity = settings.elasticity;
    view.RunStageStarted(RunStage::Path);
    ClearPathPlots(state, view);
    const bool allowHiatuses = settings.allowHiatuses;
    std::vector<int32_t> runStarts, matched;
    if (lean) {
        runStarts =
            TraceRunStarts(bits, state.targetGridCount, state.gridCount, state.maxRunLength, elasticity, allowHiatuses);
        // The trace bits are released as soon as the run starts are traced, before matching reads
        // any cells.
        bits = TraceBits();
        matched = MatchWithinRunsWith(state.targetGridCount, runStarts,
                                      [&lean](int32_t j, int32_t i) { return lean->CostCell(j, i); });
        // The lean matrices outlive the run through state.leanCells, which shares ownership with
        // lean.
        state.leanCells = lean;
    } else {
        runStarts = TraceRunStarts(state.accumulated, state.maxRunLength, elasticity, allowHiatuses);
        matched = MatchWithinRuns(state.cost, runStarts);
    }
    // Interior grid points take the time of the target point they matched. The two ends are then
    // pinned to the first and last target times, just as PlotPath pins them to the corners.
    for (int32_t i = 1; i + 1 < state.gridCount; ++i) state.gridTimes[i] = state.targetGridTimes[matched[i]];
    PlotPath(state, view, matched);
    state.gridTimes[0] = state.targetGridTimes[0];
    state.gridTimes[state.gridCount - 1] = state.targetGridTimes[state.targetGridCount - 1];

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startTime;
    view.SetText(Control::RunInfo, FormatElapsed(elapsed.count()));
    view.Repaint(ChartId::CostChart);
    view.Repaint(ChartId::AccumulatedCostChart);
    PlotSedimentationRate(state, view);
    view.SetColorMapActive(ColorMapId::CostMap, true);
    view.SetColorMapActive(ColorMapId::AccumulatedCostMap, true);
    // This runs after the grid times are final, because it builds the depth-to-time interpolant
    // from them.
    AssembleResultRows(state, view);

    // Settings are recorded only for a completed run.
    state.subModelSettings[s - 1] = RecordOf(settings);
    return {RunOutcome::Completed, RunCheck::None, {}};
}

}  // namespace lumbo
