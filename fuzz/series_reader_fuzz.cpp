// The two-column reader, then the same file as the data, the target and the
// time model of one working state, and a run of its first sub-model.
#include <cstddef>
#include <cstdint>

#include "align/run_alignment.h"
#include "quality/run_from_controls.h"
#include "core/errors.h"
#include "core/series_file.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumbo;
    fuzz::SetUpHarness();
    const fuzz::MemoryFile file(data, size);
    if (!file.Ok()) return 0;
    try {
        const SeriesFile series = ReadSeriesFile(file.Path());
        if (series.positions.size() != series.values.size()) __builtin_trap();
    } catch (const LumboError&) {
    }

    WorkingState state;
    InitialiseWorkingState(state);
    fuzz::FuzzView view(state);
    try {
        if (ReadData(state, view, file.Path()) && ReadTarget(state, view, file.Path()) &&
            ReadTimeModel(state, view, file.Path())) {
            RunFromControls(state, view);
        }
    } catch (const LumboError&) {
    }
    if (state.AllLoaded()) fuzz::CheckInvariants(state);
    return 0;
}
