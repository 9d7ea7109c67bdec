#pragma once
// What a run of one sub-model would need in memory, counted before it
// starts from its settings alone: the figure the run shows ("Appr. N MB RAM
// is needed "), the two matrices kept whole and kept lean, beside this
// machine's memory. A command asks before starting a run larger than the
// machine.
#include <cstdint>
#include <string>

#include "align/run_settings.h"
#include "core/working_state.h"

namespace lumbo {

struct RunMemoryOutlook {
    int32_t subModel = 0;
    int64_t shownMB = 0;          // the run's "Appr." figure
    long double wholeBytes = 0;   // the matrices whole, with the stages' working space
    long double leanBytes = 0;    // kept lean, with the stages' working space
    uint64_t machineBytes = 0;    // this machine's memory (0 when unknown)
    bool counted = false;         // false when the grids cannot be planned (the run says why)

    // The shown figure or the whole matrices exceed the machine's memory.
    bool ExceedsMachine() const;
};

// Sub-model k with `settings`; needs data, target and time model.
RunMemoryOutlook OutlookRunMemory(const WorkingState& state, const RunSettings& settings, int32_t k);

// "This run needs about 64,882 MB with its two matrices whole, more than
// this machine's 24,576 MB. Kept lean it needs about 2,113 MB and takes
// longer (the colour maps compute their cells again)."
std::string DescribeOutlook(const RunMemoryOutlook& outlook);

}  // namespace lumbo
