/*
 * Estimates a sub-model run's memory from its settings before it starts. OutlookRunMemory plans
 * the data grid and derives the target grid and local width from the rates. It then fills a
 * RunMemoryOutlook with the shown figure, the whole and lean byte counts and the machine's memory.
 * ExceedsMachine compares these figures, and DescribeOutlook turns them into the question's text,
 * with Thousands grouping the megabytes.
 */
#include "quality/run_memory_outlook.h"

#include <cmath>
#include <limits>

#include "align/run_alignment.h"
#include "align/run_memory.h"
#include "core/memory_guard.h"
#include "core/numbers.h"
#include "core/time_model.h"

namespace lumbo {
namespace {

// 64882 as "64,882".
std::string Thousands(long double megabytes) {
    std::string digits = std::to_string(static_cast<long long>(std::llround(megabytes)));
    // Commas are inserted from the right every three digits: for 64882, i starts at 2 and gives
    // "64,882"; for 999, i starts at 0 and nothing is inserted.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

}  // namespace

bool RunMemoryOutlook::ExceedsMachine() const {
    // An uncounted outlook, or a machine whose memory is unknown (0), never counts as too large.
    if (!counted || machineBytes == 0) return false;
    const long double machine = static_cast<long double>(machineBytes);
    return static_cast<long double>(shownMB) * 1e6L > machine || wholeBytes > machine;
}

RunMemoryOutlook OutlookRunMemory(const WorkingState& state, const RunSettings& settings, int32_t k) {
    RunMemoryOutlook outlook;
    outlook.subModel = k;
    outlook.machineBytes = PhysicalMemoryBytes();
    // Sub-model k lies between tie points k-1 and k, so k must run from 1 to tiePointCount-1;
    // otherwise the outlook stays uncounted.
    if (!state.AllLoaded() || k < 1 || k >= state.tiePointCount) return outlook;
    DataGrid grid;
    try {
        grid = PlanSubModelGrid(state, settings.dataInterval, k);
    } catch (...) {
        return outlook;  // the run refuses it, saying why
    }
    // The target step is the data step divided by the maximum rate: a data step of 2 with maxRate
    // 4 gives a target step of 0.5.
    const long double targetStep = grid.step / settings.maxRate;
    const int64_t targetCount =
        TargetGridCount(state.tieTimes[static_cast<size_t>(k)] - state.tieTimes[static_cast<size_t>(k - 1)], targetStep);
    if (targetCount < 1 || targetCount > std::numeric_limits<int32_t>::max()) return outlook;
    const int32_t nTarget = static_cast<int32_t>(targetCount);
    int32_t nLocal = 0;
    const long double ratio = settings.maxRate / settings.minRate;
    // The local width is the rate ratio, taken only when the target grid outnumbers the data grid
    // and the ratio is finite and under 2e9, which keeps the int32 cast in range; otherwise it
    // stays 0.
    if (nTarget > grid.count && std::isfinite(static_cast<double>(ratio)) && ratio < 2e9L) {
        nLocal = static_cast<int32_t>(ratio);
    }
    outlook.shownMB = MemoryEstimateMB(state.dataCount, state.targetCount, grid.count, nTarget);
    outlook.wholeBytes = FullRunBytes(nTarget, grid.count, nLocal, settings.windowLength, settings.costMethod);
    outlook.leanBytes = PlanRunMemory(MatrixMode::Lean, true, nTarget, grid.count, nLocal, settings.windowLength,
                                      settings.costMethod, outlook.machineBytes)
                            .bytes;
    outlook.counted = true;
    return outlook;
}

std::string DescribeOutlook(const RunMemoryOutlook& outlook) {
    const long double whole = std::max(static_cast<long double>(outlook.shownMB), outlook.wholeBytes / 1e6L);
    return "Sub-model " + std::to_string(outlook.subModel) + " needs about " + Thousands(whole) +
           " MB with its two matrices whole, more than this machine's " +
           Thousands(static_cast<long double>(outlook.machineBytes) / 1e6L) + " MB. Kept lean it needs about " +
           Thousands(outlook.leanBytes / 1e6L) +
           " MB and takes longer (the colour maps compute their cells again when drawn).";
}

}  // namespace lumbo
