#pragma once
// The settings of one alignment run, as numbers: the data resampling
// interval and what the "DTW" page says for the sub-model. Every caller
// builds them where they come from, once: the windows from their controls,
// the command line from its options, a sweep from its grid, navigation and
// --all from a sub-model's stored record. The run reads nothing else.
#include <cstdint>

#include "align/cost_rows.h"
#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

struct RunSettings {
    // Step of the sub-model's data grid, in data-axis units ("Data
    // resampling interval"). The target grid's step is dataInterval / maxRate.
    long double dataInterval = 0.01L;
    // Sedimentation-rate limits in data-axis units per target-axis unit
    // ("Min Sed. Rate", "Max Sed. Rate "): one data sample occupies 1 to
    // trunc(maxRate / minRate) target samples in the accumulated cost.
    long double minRate = 1;
    long double maxRate = 20;
    // Data samples each window of the local cost compares ("Window length:").
    int32_t windowLength = 1;
    // kEuclide: the distance over a window; kCorrelation: minus the positive
    // correlation over a window ("Cost method:"). Any other value leaves
    // every local cost 0.
    int32_t costMethod = kEuclide;
    // Bound on the ratio of two consecutive runs of the warping path
    // ("Elasticity (dv/dt)").
    long double elasticity = 100;
    // Whether one data sample may span a long stretch of the target, a gap in
    // deposition ("Allow Hiatuses").
    bool allowHiatuses = false;
    // Cost and accumulated-cost matrices kept whole, lean, or whichever fits
    // this machine comfortably.
    MatrixMode matrices = MatrixMode::Auto;
};

// What the main window shows at start-up: interval 0.01, rates 1 to 20,
// window 1, Euclide, elasticity 100, no hiatuses, matrices as they fit.
RunSettings DefaultRunSettings();

// A stored number as a control shows it (general form, 15 significant
// digits) and a run reads it back (extended precision): the value a run
// takes from a settings record.
long double AsShown(double value);

// A sub-model's stored record as a run takes it once navigation has shown it
// in the controls, with the interval and matrix mode given.
RunSettings SettingsFromRecord(const SubModelSettings& record, long double dataInterval,
                               MatrixMode matrices = MatrixMode::Auto);

// The record a completed run stores for its sub-model.
SubModelSettings RecordOf(const RunSettings& settings);

// The settings the window's controls hold, read once, in the order a run
// reads them: "Data resampling interval", "Max Sed. Rate ", "Min Sed. Rate",
// "Window length:", "Elasticity (dv/dt)"; "Allow Hiatuses"; the cost method
// and matrix mode from the state. A number beyond its field's range is
// refused first (any field), then a text that is not a number (InputError
// naming the field); nothing changes either way.
RunSettings ReadRunSettings(const WorkingState& state, const View& view);

// The same settings shown in the controls ("Data resampling interval"
// included), as a user would have typed them; the cost method selected.
void ShowRunSettings(WorkingState& state, View& view, const RunSettings& settings);

}  // namespace lumbo
