#pragma once
// What a run needs in memory, with the matrices kept whole or lean, and
// which of the two it takes.
#include <cstdint>
#include <string>

#include "align/d_checkpoints.h"
#include "core/working_state.h"

namespace lumbo {

struct RunMemoryPlan {
    bool lean = false;
    long double bytes = 0;  // what the chosen mode holds at its peak
    // Of those bytes: the matrices (whole: Cost and D, 16 bytes a cell;
    // lean: one bit a cell for the path and the rows of D kept), and the
    // stages' working space.
    long double matrixBytes = 0, checkpointBytes = 0, scratchBytes = 0;
    LeanSpacing spacing;     // lean only
    int64_t cacheBytes = 0;  // lean only: rows of D computed again for the colour maps
};

// Cost and D whole, the accumulation's and the local-cost stage's scratch.
long double FullRunBytes(int32_t nTarget, int32_t nData, int32_t nLocal, int32_t windowLength, int32_t costMethod);

// Trace bits, checkpoints, the lean accumulation's and the local-cost
// stage's scratch, what is kept to compute cells again.
long double LeanRunBytes(int32_t nTarget, int32_t nData, int32_t nLocal, int32_t windowLength, int32_t costMethod,
                         LeanSpacing spacing);

// Full when asked for. Auto, with the matrices drawn: full when the full run
// takes at most half of physicalBytes or lean would not take less, lean
// otherwise; with nothing drawing them: lean whenever it takes less. The lean
// spacing keeps rows of D of about a sixteenth of the two matrices (between
// 16 MB and 4 GB, at most a sixth of the machine); the cache of rows
// computed again takes a sixty-fourth (between 8 MB and 1 GB, at most a
// twenty-fourth of the machine, and at least 1024 rows).
RunMemoryPlan PlanRunMemory(MatrixMode mode, bool drawn, int32_t nTarget, int32_t nData, int32_t nLocal,
                            int32_t windowLength, int32_t costMethod, uint64_t physicalBytes);

// What the plan counts, for a refusal: "(the two matrices whole, 16 bytes a
// cell: 25 MB; the stages' working space: 1 MB)".
std::string DescribeRunMemory(const RunMemoryPlan& plan);

}  // namespace lumbo
