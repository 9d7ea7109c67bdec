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

// A loaded working state over files in its own folder.
struct LoadedState {
    TempDir dir;
    WorkingState state;
    RecordingView view;

    // Loads data, target and time model from texts; fails the test on refusal.
    void Load(const std::string& data, const std::string& target, const std::string& tmodel);
};

}  // namespace lumbo::testing
