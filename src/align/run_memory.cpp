/*
 * Sizes an alignment run's memory in two ways and chooses between them. FullRunBytes counts Cost
 * and D whole at 16 bytes a cell plus the stages' scratch. LeanRunBytes counts one trace bit a
 * cell, the kept rows of D and the lean stages' scratch. PlanRunMemory computes the full figure
 * first and returns it unchanged for MatrixMode::Full. Otherwise it sizes the checkpoint pool and
 * the row cache from the machine's physical memory, picks lean or full, and splits the chosen
 * total into matrix, checkpoint and scratch parts for DescribeRunMemory to print.
 */
#include "align/run_memory.h"

#include <algorithm>
#include <cmath>

#include "align/accumulated_cost.h"
#include "align/lean_accumulation.h"
#include "align/lean_matrices.h"
#include "align/local_cost.h"
#include "align/trace_bits.h"

namespace lumbo {

long double FullRunBytes(int32_t nTarget, int32_t nData, int32_t nLocal, int32_t windowLength, int32_t costMethod) {
    return 16.0L * nTarget * nData + AccumulationScratchBytes(nTarget, nData, nLocal) +
           LocalCostScratchBytes(nData, windowLength, true) +
           CostRows::BytesFor(nData, nTarget, windowLength, costMethod);
}

long double LeanRunBytes(int32_t nTarget, int32_t nData, int32_t nLocal, int32_t windowLength, int32_t costMethod,
                         LeanSpacing spacing) {
    return static_cast<long double>(TraceBits::BytesFor(nTarget, nData)) +
           LeanMatrices::BytesFor(nTarget, nData, nLocal, windowLength, costMethod, spacing) +
           LeanAccumulationBytes(nTarget, nData, nLocal) + LocalCostScratchBytes(nData, windowLength, false);
}

RunMemoryPlan PlanRunMemory(MatrixMode mode, bool drawn, int32_t nTarget, int32_t nData, int32_t nLocal,
                            int32_t windowLength, int32_t costMethod, uint64_t physicalBytes) {
    RunMemoryPlan plan;
    const long double full = FullRunBytes(nTarget, nData, nLocal, windowLength, costMethod);
    plan.bytes = full;
    plan.matrixBytes = 16.0L * nTarget * nData;
    // Scratch is whatever the full run holds beyond the two matrices. Full mode returns here, so
    // spacing, cacheBytes and checkpointBytes keep their defaults.
    plan.scratchBytes = full - plan.matrixBytes;
    if (mode == MatrixMode::Full) return plan;
    const long double matrices = 16.0L * nTarget * nData;
    long double cap = 4.0e9L;
    // A physicalBytes of 0 means the size is unknown, and the caps stay at 4 GB. On an 8 GB
    // machine the cap becomes about 1.33e9 bytes.
    if (physicalBytes > 0) cap = std::min(cap, physicalBytes / 6.0L);
    // std::min keeps the lower bound no higher than cap, as std::clamp requires lo <= hi. Example:
    // 100000 target by 1000 data cells gives matrices of 1.6e9 bytes and a pool of 1e8.
    const long double pool = std::clamp(matrices / 16, std::min(16.0e6L, cap), cap);
    plan.spacing = DCheckpoints::SpacingFor(nTarget, nData, nLocal, static_cast<int64_t>(pool));
    long double cacheCap = 1.0e9L;
    if (physicalBytes > 0) cacheCap = std::min(cacheCap, physicalBytes / 24.0L);
    // Same scheme for the cache: the example's 1.6e9 bytes of matrices give 2.5e7 bytes, within 8
    // MB and the cap.
    plan.cacheBytes = static_cast<int64_t>(std::clamp(matrices / 64, std::min(8.0e6L, cacheCap), cacheCap));
    // At least the rows a colour map of any width asks for at once.
    plan.cacheBytes = std::max<int64_t>(plan.cacheBytes, 1024 * 8 * static_cast<int64_t>(nData));
    const long double lean = LeanRunBytes(nTarget, nData, nLocal, windowLength, costMethod, plan.spacing);
    // Auto: for a colour map, whole while that takes at most half of this
    // machine, or while lean would not take less; for nothing drawn, lean
    // whenever it takes less (a lean run traces the path from one bit a cell
    // and so runs faster as well as smaller).
    const bool comfortable = drawn && (physicalBytes == 0 || full <= 0.5L * physicalBytes);
    // Lean is used when it is asked for, or when Auto finds the full run not comfortable and lean
    // smaller. A drawn run on a machine of unknown size counts as comfortable and stays full.
    plan.lean = mode == MatrixMode::Lean || (!comfortable && lean < full);
    if (plan.lean) {
        plan.bytes = lean;
        plan.matrixBytes = static_cast<long double>(TraceBits::BytesFor(nTarget, nData));
        plan.checkpointBytes = static_cast<long double>(DCheckpoints::BytesFor(nTarget, nData, nLocal, plan.spacing));
        // In lean mode scratch is the remainder after the trace bits and the kept rows of D.
        plan.scratchBytes = lean - plan.matrixBytes - plan.checkpointBytes;
    }
    return plan;
}

namespace {
std::string Megabytes(long double bytes) {
    // The value is floored in decimal megabytes, so 999999 bytes reads "0 MB".
    return std::to_string(static_cast<unsigned long long>(std::floor(bytes / 1000000.0L))) + " MB";
}
}  // namespace

std::string DescribeRunMemory(const RunMemoryPlan& plan) {
    if (plan.lean) {
        return "one bit a cell for the path: " + Megabytes(plan.matrixBytes) +
               "; rows of the accumulated cost kept to compute the others again: " + Megabytes(plan.checkpointBytes) +
               "; the stages' working space: " + Megabytes(plan.scratchBytes);
    }
    return "the two matrices whole, 16 bytes a cell: " + Megabytes(plan.matrixBytes) +
           "; the stages' working space: " + Megabytes(plan.scratchBytes);
}

}  // namespace lumbo
