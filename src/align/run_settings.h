#pragma once
// The settings of one alignment run, as numbers: the data resampling
// interval and what the "DTW" page says for the sub-model. Every caller
// builds them where they come from, once: the windows from their controls,
// the command line from its options, a sweep from its grid, navigation and
// --all from a sub-model's stored record. The run reads nothing else.
#include <cstdint>
#include <string>

#include "align/cost_rows.h"
#include "core/view.h"
#include "core/working_state.h"

namespace lumbo {

// The checks a run makes before its stages, in the order it makes them.
enum class RunCheck {
    None,
    NothingLoaded,      // "Import Data, Target and Time Model first!"
    TargetGrid,         // targetGridCount <= gridCount: "... Increase MaxV!"
    NoLocalSteps,       // maxRunLength = 0: "... Increase MaxV or decrease MinV!"
    MinRateTooHigh,     // maxRunLength <= 1.1 targetGridCount/gridCount: "... Decrease MinV!"
    MinRateTooLow,      // maxRunLength >= targetGridCount - 1: "... Increase MinV or decrease MaxV!"
    CorrelationWindow,  // Correlation with window length 1
    NegativeWindow,     // "Window length: N must not be negative"
};

// The grids a run's checks judge: the data grid's length, the target
// grid's length and the longest run of target samples one data sample may
// occupy (N_Data1, N_Target1, N_Local in messages).
struct RunGrids {
    int32_t gridCount = 0, targetGridCount = 0, maxRunLength = 0;
};

// The first check that fails and its message; check None when the run may
// go on.
struct SettingsRefusal {
    RunCheck check = RunCheck::None;
    std::string message;
};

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
    // Cost and accumulated-cost matrices kept whole, lean, or (Auto) as
    // matricesDrawn says.
    MatrixMode matrices = MatrixMode::Auto;
    // Whether a window draws the two matrices once the run is over. Auto
    // keeps drawn matrices whole while they fit this machine comfortably (a
    // colour map reads whole matrices fastest); matrices nothing draws it
    // keeps lean whenever that takes less memory: the same path and result,
    // in less time.
    bool matricesDrawn = true;

    // Every check of the settings against the grids they give, in the order
    // a run makes them, with the messages it shows; made before anything is
    // reserved or resized. The alignment and the posterior's lattice both
    // judge by it.
    SettingsRefusal Validate(const RunGrids& grids) const;
};

// The target grid's length as a run keeps it: the count of target grid
// points (32-bit, a count below INT32_MIN kept at INT32_MIN; the caller
// refuses counts above INT32_MAX).
int32_t TargetGridLength(int64_t count);

// N_Local from the rates: trunc(maxRate / minRate), 0 when the quotient is
// not finite.
int32_t MaxRunLengthOf(const RunSettings& settings);

// What the main window shows at start-up: interval 0.01, rates 1 to 20,
// window 1, Euclide, elasticity 100, no hiatuses, matrices as they fit and
// drawn.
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
