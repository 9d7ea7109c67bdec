// OpenProject, then what a user does next: save it again (the same bytes),
// run the current sub-model with its stored settings, move to the next and
// back, run again, remove the data's trend, and format the result table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "align/run_alignment.h"
#include "quality/run_from_controls.h"
#include "core/controls.h"
#include "core/errors.h"
#include "core/navigation.h"
#include "fuzz_support.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "io/result_file.h"
#include "prep/preprocessing.h"

namespace {

// The bytes a project file opened from `data` saves as: the hiatus byte of
// each settings record as 0 or 1 and the records' padding zero.
std::string Normalised(const uint8_t* data, size_t size, int32_t tiePoints) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int32_t k = 0; k + 1 < tiePoints; ++k) {
        const size_t r = lumbo::kParamHeaderSize + lumbo::kParamRecordSize * static_cast<size_t>(k);
        bytes[r + 20] = bytes[r + 20] != 0 ? 1 : 0;
        std::memset(&bytes[r + 21], 0, 3);
        std::memset(&bytes[r + 28], 0, 4);
    }
    return bytes;
}

void Attempt(void (*step)(lumbo::WorkingState&, lumbo::fuzz::FuzzView&), lumbo::WorkingState& state,
             lumbo::fuzz::FuzzView& view) {
    try {
        view.NewRun();
        step(state, view);
    } catch (const lumbo::LumboError&) {
    }
    lumbo::fuzz::CheckInvariants(state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumbo;
    fuzz::SetUpHarness();
    const fuzz::MemoryFile file(data, size);
    if (!file.Ok()) return 0;
    WorkingState state;
    InitialiseWorkingState(state);
    fuzz::FuzzView view(state);
    try {
        OpenProject(state, view, file.Path());
    } catch (const LumboError&) {
        return 0;
    }
    if (EncodeProject(state) != Normalised(data, size, state.tiePointCount)) __builtin_trap();

    ShowSettingsRecord(state, view, state.subModelSettings[state.currentSubModel - 1]);
    Attempt([](WorkingState& s, fuzz::FuzzView& v) { RunFromControls(s, v); }, state, view);
    Attempt([](WorkingState& s, fuzz::FuzzView& v) { NextSubModel(s, v); }, state, view);
    Attempt([](WorkingState& s, fuzz::FuzzView& v) { RunFromControls(s, v); }, state, view);
    Attempt([](WorkingState& s, fuzz::FuzzView& v) { PreviousSubModel(s, v); }, state, view);
    Attempt(
        [](WorkingState& s, fuzz::FuzzView& v) {
            v.SetSelectedIndex(Control::SeriesChoice, 0);
            v.SetChecked(Control::RemoveTrend, true);
            Process(s, v);
        },
        state, view);
    Attempt([](WorkingState& s, fuzz::FuzzView& v) { RunFromControls(s, v); }, state, view);
    Attempt([](WorkingState& s, fuzz::FuzzView& v) { SelectSubModel(s, v, s.tiePointCount - 1); }, state, view);
    try {
        (void)EncodeProject(state);
    } catch (const LumboError&) {
    }
    for (int32_t k = 0; k < state.result.Rows(); ++k) {
        for (int c = 0; c < state.result.Cols(); ++c) {
            if (FormatResultNumber(state.result[k][c]).size() != 24) __builtin_trap();
        }
    }
    return 0;
}
