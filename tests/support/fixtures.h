#pragma once
// Small series written into a temporary folder and loaded into a working
// state, for tests that need data, target and time model in place.
#include <functional>
#include <string>

#include "core/working_state.h"
#include "support/recording_view.h"
#include "support/temp_dir.h"

namespace lumbo::testing {

// Text of a two-column file with n samples: position start + k * step,
// value f(position).
std::string SeriesText(int n, double start, double step, const std::function<double(double)>& f);

// A synthetic core: a target signal of periods 9 and 4.3 time units, laid
// down at a sedimentation rate swinging around 0.5 depth units per time unit.
double CoreSignal(double t);
// Depth reached at time t.
double CoreDepth(double t);
// Time at depth z, by bisection on [0, maxTime].
double CoreAge(double z, double maxTime);

// Two sines of incommensurate periods: a signal with no repeats.
double Wave(double t);

// A loaded working state over files in its own folder.
struct LoadedState {
    TempDir dir;
    WorkingState state;
    RecordingView view;

    // Loads data, target and time model from texts; fails the test on refusal.
    void Load(const std::string& data, const std::string& target, const std::string& tmodel);
    // The small sub-model many run tests share: data 0 ... 19 (step 1), the
    // target 0 ... 10 (step 0.1), one sub-model (0, 0)-(19, 10) of mean rate
    // 1.9.
    void LoadSmallSubModel();
};

}  // namespace lumbo::testing
