#pragma once
// Shared set-up for the engine tests of tests/core: a working state with the
// main window's start-up values, a recording view, and files written into a
// fresh folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/series_readers.h"
#include "core/time_model.h"
#include "core/working_state.h"
#include "support/recording_view.h"
#include "support/temp_dir.h"

namespace lumbo_core_test {

using Points = lumbo::testing::RecordingView::Points;

// Two-column text, one "position value" line per pair, LF line ends.
inline std::string Columns(const std::vector<double>& first, const std::vector<double>& second) {
    std::string text;
    char line[96];
    for (size_t i = 0; i < first.size(); ++i) {
        std::snprintf(line, sizeof line, "%.17g %.17g\n", first[i], second[i]);
        text += line;
    }
    return text;
}

// first, first + step, ... (count values, each computed as first + k * step).
inline std::vector<double> Grid(double first, double step, int count) {
    std::vector<double> grid(count);
    for (int k = 0; k < count; ++k) grid[k] = first + k * step;
    return grid;
}

// Plain piecewise-linear interpolation with linear extension at both ends,
// as an independent reference (compared with a tolerance, not bit for bit).
inline double Lerp(const std::vector<double>& x, const std::vector<double>& y, double at) {
    size_t seg = 0;
    while (seg + 2 < x.size() && at > x[seg + 1]) ++seg;
    return y[seg] + (at - x[seg]) * (y[seg + 1] - y[seg]) / (x[seg + 1] - x[seg]);
}

class CoreFixture : public ::testing::Test {
protected:
    CoreFixture() { lumbo::InitialiseWorkingState(state); }

    bool LoadData(const std::vector<double>& positions, const std::vector<double>& values) {
        return lumbo::ReadData(state, view, dir.Write(NextName("data"), Columns(positions, values)));
    }
    bool LoadTarget(const std::vector<double>& positions, const std::vector<double>& values) {
        return lumbo::ReadTarget(state, view, dir.Write(NextName("target"), Columns(positions, values)));
    }
    bool LoadTimeModel(const std::vector<double>& dataAxis, const std::vector<double>& targetAxis) {
        return lumbo::ReadTimeModel(state, view, dir.Write(NextName("tmodel"), Columns(dataAxis, targetAxis)));
    }

    // Data at 0, 0.5, ... 12 (the resampling interval edit then reads 0.5)
    // and a target at 0, 1, ... 130.
    void LoadStandardSeries() {
        dataT = Grid(0, 0.5, 25);
        dataV.clear();
        for (double x : dataT) dataV.push_back(std::sin(0.7 * x) + 0.05 * x);
        targetT = Grid(0, 1, 131);
        targetV.clear();
        for (double t : targetT) targetV.push_back(std::cos(t / 3) + 0.01 * t);
        ASSERT_TRUE(LoadData(dataT, dataV));
        ASSERT_TRUE(LoadTarget(targetT, targetV));
    }

    // Tie points (0,0) (1,10) (4,40) (10,100): three sub-models.
    void LoadFourTiePoints() {
        ASSERT_TRUE(LoadTimeModel({0, 1, 4, 10}, {0, 10, 40, 100}));
    }

    const Points& SeriesOf(lumbo::SeriesId id) { return view.SeriesPoints(id); }

    std::string NextName(const char* stem) { return std::string(stem) + std::to_string(++files_) + ".txt"; }

    lumbo::testing::TempDir dir;
    lumbo::WorkingState state;
    lumbo::testing::RecordingView view;
    std::vector<double> dataT, dataV, targetT, targetV;

private:
    int files_ = 0;
};

}  // namespace lumbo_core_test
