/*
 * Runs one alignment of sub-model TModel_I straight from the window's controls and the working
 * state. After the loaded-data and range checks it resamples the data, sizes the target grid and
 * checks it, allocates the matrices whole or lean, builds the target grid, then runs local costs,
 * accumulated cost and path tracing. Each stage reports progress and polls Stop through the view.
 * Intermediate values pass through state fields (MaxV, MinV, TStep, N_Target1, N_Local), and the
 * window length and elasticity are read from their controls more than once. A completed run stores
 * the settings in the sub-model's record and, for an external run, writes parameter and result
 * files.
 */
#include "align/run_tuning.h"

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
#include "core/memory_guard.h"
#include "core/numbers.h"
#include "core/time_model.h"
#include "io/param_file.h"
#include "io/result_file.h"
#include "quality/refusal_advice.h"

namespace lumbo {

int64_t MemoryEstimateMB(int32_t nData, int32_t nTarget, int32_t nData1, int32_t nTarget1) {
    // The sum is taken exactly in 64 bits, then scaled at 8 bytes a cell in float. Example: nData
    // 1000, nTarget 5000, nData1 1000, nTarget1 20000 give 40,027,000 cells, 320.216, so 320.
    const int64_t cells = 2 * static_cast<int64_t>(nData1) * nTarget1 + nData + nTarget + nData1 + nTarget1;
    const float s = static_cast<float>(cells);
    const float mb = s * 8.0f / 1000000.0f;
    return static_cast<int64_t>(std::trunc(mb));
}

int64_t TargetGridCount(double interval, long double step) {
    // Example: interval 10, step 0.5: q is 20, count 21. Interval 10.2 gives q about 20.4 and
    // count 22.
    const long double q = static_cast<long double>(interval) / step;
    // A NaN quotient also fails this test and maps to INT64_MAX.
    if (!(q < 4e18L)) return INT64_MAX;  // far beyond any usable grid
    const int64_t whole = TruncToInt64(q);
    const long double fraction = q - std::trunc(q);
    return whole + 1 + (fraction > 0 ? 1 : 0);
}

std::string FormatElapsed(double seconds) {
    // The time is rounded to whole milliseconds before splitting: 3661.5 s shows 01:01:01.500.
    // Hours are not wrapped; past 99 the field widens.
    const long long ms = std::llround(seconds * 1000.0);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return buf;
}

namespace {

const char* const kCorrelationWindowMessage = "For correlation, Window length must be > 1";

// The settings checks: the first that fails and its message; RunCheck::None
// when the run may go on.
struct Refusal {
    RunCheck check = RunCheck::None;
    std::string message;
};

// Makes the same checks and messages as RunSettings::Validate, but over the state's counts. The
// correlation window is read from Edit4 at check time. A negative window length is not checked
// here; it throws after the matrices are sized.
Refusal CheckSettings(const WorkingState& state, const View& view) {
    const int32_t nT = state.N_Target1, nD = state.N_Data1, nL = state.N_Local;
    if (!(nT > nD)) {
        return {RunCheck::TargetGrid,
                "N_Target:" + std::to_string(nT) + "<=" + "N_Data:" + std::to_string(nD) + " Increase MaxV!"};
    }
    if (nL == 0) {
        return {RunCheck::NoLocalSteps, "N_Local:" + std::to_string(nL) + "=" + "0: Increase MaxV or decrease MinV!"};
    }
    const double ratio = static_cast<double>(nT) / static_cast<double>(nD);
    if (!(static_cast<long double>(nL) > 1.1L * static_cast<long double>(ratio))) {
        return {RunCheck::MinRateTooHigh, "N_Local<=N_Target1/N_Data1: Decrease MinV!"};
    }
    if (!(nT - 1 > nL)) return {RunCheck::MinRateTooLow, "N_Local>=N_Target1-1: Increase MinV or decrease MaxV!"};
    if (state.CostMethodInd == kCorrelation && ReadIntegerControl(view, Control::Edit4) == 1) {
        return {RunCheck::CorrelationWindow, kCorrelationWindowMessage};
    }
    return {};
}

// After a failed check: the sub-model's arrays and the matrices are emptied
// and their counts follow.
void EmptySubModel(WorkingState& state) {
    // The arrays are cleared along with their counts, so no grid of the refused run is left
    // behind. Resetting LeanCells releases the state's hold on lean matrices from an earlier run.
    state.Data1.clear();
    state.Data1_T.clear();
    state.Data1_T1.clear();
    state.Target1.clear();
    state.Target1_T.clear();
    state.Cost.Clear();
    state.D.Clear();
    state.LeanCells.reset();
    state.N_Data1 = 0;
    state.N_Target1 = 0;
}

void BuildTargetGrid(WorkingState& state) {
    const int32_t s = state.TModel_I;
    const int32_t n = state.N_Target1;
    state.Target1_T.assign(n, 0.0);
    state.Target1.assign(n, 0.0);
    // Points are laid in long double from the sub-model's start. The last point is then set to the
    // sub-model's end, because the count is rounded up and the last step need not land on it.
    const long double start = state.TModel_T[s - 1];
    for (int32_t k = 0; k < n; ++k) {
        state.Target1_T[k] = static_cast<double>(start + static_cast<long double>(k) * state.TStep);
    }
    state.Target1_T[n - 1] = state.TModel_T[s];
    // The spline runs through the whole target record, and each grid point takes its interpolated
    // value.
    state.MySpline_T.Build(state.Target_T, state.Target);
    for (int32_t k = 0; k < n; ++k) state.Target1[k] = state.MySpline_T.Calc(state.Target1_T[k]);
}

}  // namespace

RunOutcome RunTuning(WorkingState& state, View& view) {
    view.ProcessEvents();
    // This returns before anything in the state or view is changed.
    if (!state.AllLoaded()) {
        view.ShowMessage("Import Data, Target and Time Model first!");
        return RunOutcome::Refused;
    }
    // A setting that no double can hold is refused before anything is
    // stored; every other text is converted where the run reads it.
    RefuseOutOfRange(view, {Control::Edit3, Control::Edit2, Control::Edit1, Control::Edit5}, {Control::Edit4});
    // The colour maps stay off unless the run completes; a refused or stopped run returns before
    // they are switched back on.
    view.SetColorMapActive(ColorMapId::Chart4ColorMapSeries1, false);
    view.SetColorMapActive(ColorMapId::Chart5ColorMapSeries1, false);
    // Clearing Stop first keeps an earlier press from ending this run at its first row.
    state.Stop = false;

    const int32_t s = state.TModel_I;
    view.SetText(Control::Label10, std::to_string(s));
    if (s == state.N_TModel - 1) view.SetEnabled(Control::Button6, false);
    ShowSubModelRanges(state, view);
    const auto startTime = std::chrono::steady_clock::now();

    ResampleTM(state, view);
    state.MaxV = ReadNumberControl(view, Control::Edit2);
    state.MinV = ReadNumberControl(view, Control::Edit1);

    // Example: XStep 1, MaxV 2 give a step of 0.5, so a sub-model 10 units long gets 21 target
    // points.
    state.TStep = state.XStep / state.MaxV;
    const int64_t targetCount = TargetGridCount(state.TModel_T[s] - state.TModel_T[s - 1], state.TStep);
    // This throws before anything is sized; an INT64_MAX from an overflowing or NaN quotient lands
    // here too.
    if (targetCount > INT32_MAX) {
        throw LumboError("The target grid of sub-model " + std::to_string(s) +
                         " would exceed 2147483647 points: decrease Max Sed. Rate or increase the data "
                         "resampling interval");
    }
    state.N_Target1 = static_cast<int32_t>(std::max<int64_t>(targetCount, INT32_MIN));

    // The estimate is shown before the checks, whatever mode the matrices later take; it is
    // replaced by the elapsed time once the run completes.
    view.SetText(Control::Label8, "Appr. " +
                                      std::to_string(MemoryEstimateMB(state.N_Data, state.N_Target,
                                                                      state.N_Data1, state.N_Target1)) +
                                      " MB RAM is needed ");

    // N_Local is recomputed only when the target grid is longer. Otherwise it keeps its earlier
    // value, but the first check refuses that case anyway.
    if (state.N_Target1 > state.N_Data1) {
        state.N_Local = TruncToInt32(state.MaxV / state.MinV);
        // This runs after truncation and overrides its result with 0 for an infinite or NaN
        // quotient.
        if (!std::isfinite(state.MaxV / state.MinV)) state.N_Local = 0;
    }
    const Refusal refusal = CheckSettings(state, view);
    if (refusal.check != RunCheck::None) {
        // Advice is computed before EmptySubModel, while N_Data1 and N_Target1 still hold the
        // grids the checks judged.
        view.ShowMessageWithAdvice(refusal.message, RefusalAdvice(state, refusal.check));
        // A correlation refusal also puts 10 in the window-length control.
        if (refusal.check == RunCheck::CorrelationWindow) view.SetText(Control::Edit4, "10");
        EmptySubModel(state);
        return RunOutcome::Refused;
    }

    // The matrices are allocated once the settings are known to be usable:
    // whole, or lean when they would not fit comfortably (or as asked). The
    // window length is read as typed; a text that is no number fails below,
    // where the window length is read.
    const RunMemoryPlan plan =
        PlanRunMemory(state.Matrices, state.N_Target1, state.N_Data1, state.N_Local,
                      ParseInt32(view.Text(Control::Edit4)).value_or(0), state.CostMethodInd, PhysicalMemoryBytes());
    // The state's hold on an earlier run's lean cells is released before this run's memory is
    // checked and allocated.
    state.LeanCells.reset();
    if (plan.lean) {
        EnsureMemoryFor(plan.bytes, "the cost matrices of this run, kept lean,");
        // Lean keeps neither matrix; cells are computed from CostRows when they are needed.
        state.Cost.Clear();
        state.D.Clear();
    } else {
        EnsureMemoryFor(plan.bytes, "the cost matrices of this run");
        state.Cost.Resize(state.N_Target1, state.N_Data1);
        state.D.Resize(state.N_Target1, state.N_Data1);
    }

    BuildTargetGrid(state);

    view.SetProgress(0, state.N_Target1 - 1, 1, 0);
    // Here the window length is read strictly, after the lenient parse used for sizing.
    const int32_t windowLength = ReadIntegerControl(view, Control::Edit4);
    if (windowLength < 0) {
        throw LumboError("Window length: " + std::to_string(windowLength) + " must not be negative");
    }

    // Rows asked for so far: the stage's rows start at target row 1 (local
    // costs) and 2 (accumulation), counted from 1.
    int32_t rowsAsked = 0;
    RowEvents costEvents;
    costEvents.idle = [&] { view.ProcessEvents(); };
    // Returning false ends the stage. In this stage progress steps at each row's start; in
    // accumulation it steps at each row's end.
    costEvents.startRow = [&] {
        ++rowsAsked;
        view.StepProgress();
        view.ProcessEvents();
        return !state.Stop;
    };
    view.RunStageStarted(RunStage::LocalCosts);
    std::shared_ptr<LeanMatrices> lean;
    if (plan.lean) {
        lean = std::make_shared<LeanMatrices>(CostRows(state.Data1, state.Target1, windowLength, state.CostMethodInd),
                                              state.N_Local, plan.spacing, plan.cacheBytes);
        // The lean path only finds the minimum and maximum local cost here; the costs themselves
        // are computed again from CostRows later.
        if (!ComputeLocalCostExtremes(lean->Costs(), state.MinCost, state.MaxCost, costEvents)) {
            view.RunStopped(RunStage::LocalCosts, rowsAsked, state.N_Target1);
            return RunOutcome::Stopped;
        }
    } else {
        if (!ComputeLocalCosts(state.Data1, state.Target1, windowLength, state.CostMethodInd, state.Cost,
                               state.MinCost, state.MaxCost, costEvents)) {
            view.RunStopped(RunStage::LocalCosts, rowsAsked, state.N_Target1);
            return RunOutcome::Stopped;
        }
        CloseBand(state.Cost, state.N_Local);
    }
    ShowCostScale(state, view);

    view.SetProgressPosition(0);
    RowEvents accumulateEvents;
    accumulateEvents.idle = [&] { view.ProcessEvents(); };
    accumulateEvents.startRow = [&] {
        ++rowsAsked;
        view.ProcessEvents();
        return !state.Stop;
    };
    accumulateEvents.endRow = [&] { view.StepProgress(); };
    rowsAsked = 1;
    view.RunStageStarted(RunStage::AccumulatedCost);
    TraceBits bits;
    bool accumulated;
    if (lean) {
        bits = TraceBits(state.N_Target1, state.N_Data1);
        // The lean path sizes DLocal itself, to N_Local entries or none if that is negative; the
        // full path passes DLocal to AccumulateCosts.
        state.DLocal.assign(state.N_Local > 0 ? state.N_Local : 0, 0.0);
        accumulated = lean->Accumulate(bits, state.MinD, state.MaxD, accumulateEvents);
    } else {
        accumulated = AccumulateCosts(state.Cost, state.N_Local, state.D, state.DLocal, state.MinD, state.MaxD,
                                      accumulateEvents);
    }
    if (!accumulated) {
        view.RunStopped(RunStage::AccumulatedCost, rowsAsked, state.N_Target1);
        return RunOutcome::Stopped;
    }
    ShowAccumulatedCostScale(state, view);

    const long double elasticity = ReadNumberControl(view, Control::Edit5);
    view.RunStageStarted(RunStage::Path);
    ClearPathPlots(state, view);
    const bool allowHiatuses = view.Checked(Control::CheckBox1);
    std::vector<int32_t> runStarts, matched;
    if (lean) {
        runStarts = TraceRunStarts(bits, state.N_Target1, state.N_Data1, state.N_Local, elasticity, allowHiatuses);
        // The trace bits are released as soon as the run starts are traced; matching reads only
        // local costs, through the lean cells.
        bits = TraceBits();
        matched = MatchWithinRunsWith(state.N_Target1, runStarts,
                                      [&lean](int32_t j, int32_t i) { return lean->CostCell(j, i); });
        // The lean cells stay in the state so the colour maps can read cells after the run.
        state.LeanCells = lean;
    } else {
        runStarts = TraceRunStarts(state.D, state.N_Local, elasticity, allowHiatuses);
        matched = MatchWithinRuns(state.Cost, runStarts);
    }
    // Only interior data samples take their target time from the matched rows. The two ends are
    // written only after PlotPath, pinned to the target grid's first and last points.
    for (int32_t i = 1; i + 1 < state.N_Data1; ++i) state.Data1_T1[i] = state.Target1_T[matched[i]];
    PlotPath(state, view, matched);
    state.Data1_T1[0] = state.Target1_T[0];
    state.Data1_T1[state.N_Data1 - 1] = state.Target1_T[state.N_Target1 - 1];

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startTime;
    view.SetText(Control::Label8, FormatElapsed(elapsed.count()));
    view.Repaint(ChartId::Chart4);
    view.Repaint(ChartId::Chart5);
    PlotSedimentationRate(state, view);
    view.SetColorMapActive(ColorMapId::Chart4ColorMapSeries1, true);
    view.SetColorMapActive(ColorMapId::Chart5ColorMapSeries1, true);
    AssembleResultRows(state, view);

    // Records are counted from 0 and sub-models from 1, as TModel_T[s - 1] being the sub-model's
    // start shows.
    TMyParams& record = state.MyParams[s - 1];
    // The rates stored come from the state, narrowed to double. The window length, hiatus flag,
    // cost method and elasticity are read again from the controls.
    record.MinRate = static_cast<double>(state.MinV);
    record.MaxRate = static_cast<double>(state.MaxV);
    record.WindowLength = ReadIntegerControl(view, Control::Edit4);
    record.AllowHiatuses = view.Checked(Control::CheckBox1);
    record.CostMethod = view.SelectedIndex(Control::ComboBox3);
    record.Elasticity = static_cast<double>(ReadNumberControl(view, Control::Edit5));

    // An external run also writes its parameters and result under fixed file names.
    if (state.ExternalRun) {
        SaveParams(state, "Lumbo_Params");
        SaveResult(state, "Lumbo_Result.txt");
    }
    return RunOutcome::Completed;
}

}  // namespace lumbo
