// A whole run with the matrices kept lean against the same run with them
// kept whole: the same result rows, settings, extremes, drawings and
// progress, and every value a colour map asks for, also after navigation;
// after a stop neither leaves cells to show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "align/cell_provider.h"
#include "align/run_alignment.h"
#include "quality/run_from_controls.h"
#include "core/controls.h"
#include "core/navigation.h"
#include "support/fixtures.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::SeriesText;
using testing::Wave;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

struct Settings {
    int method;
    const char* window;
    const char* elasticity;
    bool hiatuses;
};

// Two sub-models: (0, 0)-(120, 50) and (120, 50)-(240, 110); with a
// resampling interval of 1 and "Max Sed. Rate " 4 the first has 121 data and
// 201 target samples.
void Load(LoadedState& s, MatrixMode mode, const Settings& settings) {
    s.Load(SeriesText(241, 0, 1, [](double x) { return Wave(x / 2.3); }), SeriesText(1201, 0, 0.1, Wave),
           "0 0\n120 50\n240 110\n");
    s.state.matrixMode = mode;
    s.view.SetText(Control::DataInterval, "1");
    s.view.SetText(Control::MaxRate, "4");
    s.view.SetText(Control::MinRate, "0.75");
    s.view.SetText(Control::WindowLength, settings.window);
    s.view.SetText(Control::Elasticity, settings.elasticity);
    s.view.SetChecked(Control::AllowHiatuses, settings.hiatuses);
    SelectCostMethod(s.state, s.view, settings.method);
}

void ExpectSameColourMapValues(LoadedState& whole, LoadedState& lean, std::mt19937& random, const std::string& what) {
    std::uniform_real_distribution<double> x(-3.0, whole.state.targetGridCount + 3.0),
        y(-3.0, whole.state.gridCount + 3.0);
    for (int k = 0; k < 400; ++k) {
        const double px = k % 10 == 0 ? std::floor(x(random)) + 0.5 : x(random);  // halves go up
        const double py = y(random);
        for (MatrixKind kind : {MatrixKind::Cost, MatrixKind::D}) {
            const double want = MatrixValueAt(whole.state, kind, px, py);
            const double got = MatrixValueAt(lean.state, kind, px, py);
            ASSERT_TRUE(SameBits(want, got)) << what << ": " << (kind == MatrixKind::Cost ? "Cost" : "D") << " at ("
                                             << px << ", " << py << "): " << want << " vs " << got;
        }
    }
}

TEST(LeanRun, SameRunAsWithTheWholeMatrices) {
    const Settings cases[] = {
        {0, "1", "100", false},
        {0, "5", "2", true},
        {1, "8", "1.5", false},
        {1, "300", "100", true},  // a window longer than the data grid
    };
    std::mt19937 random(3);
    for (const Settings& c : cases) {
        const std::string what = "method " + std::to_string(c.method) + ", window " + c.window;
        LoadedState whole, lean;
        Load(whole, MatrixMode::Full, c);
        Load(lean, MatrixMode::Lean, c);
        ASSERT_EQ(RunFromControls(whole.state, whole.view), RunOutcome::Completed) << what;
        ASSERT_EQ(RunFromControls(lean.state, lean.view), RunOutcome::Completed) << what;
        ASSERT_TRUE(lean.state.leanCells != nullptr);
        EXPECT_TRUE(lean.state.cost.Empty() && lean.state.accumulated.Empty());
        EXPECT_TRUE(whole.state.leanCells == nullptr);

        for (int k = 0; k < whole.state.dataCount; ++k) {
            for (int col = 0; col < 4; ++col) {
                EXPECT_TRUE(SameBits(whole.state.result[k][col], lean.state.result[k][col])) << what << ", row " << k;
            }
        }
        EXPECT_EQ(whole.state.subModelSettings, lean.state.subModelSettings) << what;
        EXPECT_EQ(whole.state.gridTimes, lean.state.gridTimes) << what;
        EXPECT_EQ(whole.state.runCandidates, lean.state.runCandidates) << what;
        for (auto [a, b] : {std::pair{whole.state.minCost, lean.state.minCost},
                            {whole.state.maxCost, lean.state.maxCost},
                            {whole.state.minAccumulated, lean.state.minAccumulated},
                            {whole.state.maxAccumulated, lean.state.maxAccumulated}}) {
            EXPECT_TRUE(SameBits(a, b)) << what;
        }
        for (SeriesId series : {SeriesId::CostPath, SeriesId::AccumulatedCostPath, SeriesId::SedimentationRate,
                                SeriesId::AgeDepthPoints, SeriesId::DataOnTargetAxis}) {
            EXPECT_EQ(whole.view.SeriesPoints(series), lean.view.SeriesPoints(series)) << what;
        }
        for (ColorMapId map : {ColorMapId::CostMap, ColorMapId::AccumulatedCostMap}) {
            const auto& want = whole.view.ColorScale(map);
            const auto& got = lean.view.ColorScale(map);
            ASSERT_EQ(want.size(), got.size());
            for (size_t k = 0; k < want.size(); ++k) {
                EXPECT_TRUE(SameBits(want[k].value, got[k].value) && want[k].colour == got[k].colour) << what;
            }
            EXPECT_TRUE(lean.view.ColorMapActive(map));
            EXPECT_EQ(whole.view.ColorMapExtent(map).xMax, lean.view.ColorMapExtent(map).xMax);
        }
        EXPECT_EQ(whole.view.ProgressPosition(), lean.view.ProgressPosition()) << what;
        EXPECT_EQ(whole.view.messages, lean.view.messages) << what;

        ExpectSameColourMapValues(whole, lean, random, what);
        // After moving on, the maps still show the last run's matrices, with
        // the new sub-model's counts bounding the indices.
        ASSERT_TRUE(SelectSubModel(whole.state, whole.view, 2));
        ASSERT_TRUE(SelectSubModel(lean.state, lean.view, 2));
        ExpectSameColourMapValues(whole, lean, random, what + ", after navigation");
    }
}

// Where a map asks within a cell: the centre after a run that kept the
// matrices; a row of D at hand after a lean one, when the cell holds one, or
// else the nearest row at hand until the centre's row is ready.
TEST(LeanRun, ColourMapsAskWhereCellsAreAtHand) {
    LoadedState whole, lean;
    const Settings settings{0, "1", "100", false};
    Load(whole, MatrixMode::Full, settings);
    Load(lean, MatrixMode::Lean, settings);
    ASSERT_EQ(RunFromControls(whole.state, whole.view), RunOutcome::Completed);
    ASSERT_EQ(RunFromControls(lean.state, lean.view), RunOutcome::Completed);
    bool exact = false;
    EXPECT_EQ(SampleCoordinate(whole.state, MatrixKind::D, 10.2, 30.7, 20.45, exact), 20.45);
    EXPECT_TRUE(exact);
    EXPECT_EQ(SampleCoordinate(lean.state, MatrixKind::Cost, 10.2, 30.7, 20.45, exact), 20.45);
    EXPECT_TRUE(exact);
    const double x = SampleCoordinate(lean.state, MatrixKind::D, 10.2, 30.7, 20.45, exact);
    EXPECT_TRUE(exact);
    EXPECT_GE(x, 10.0);
    EXPECT_LE(x, 31.0);
    EXPECT_EQ(x, std::floor(x));
    const std::vector<double> xs{3.0, 77.4, 150.6};
    EXPECT_TRUE(PrepareSamples(lean.state, MatrixKind::D, xs, 1000000));
    for (double at : xs) {
        EXPECT_EQ(SampleCoordinate(lean.state, MatrixKind::D, at, at, at, exact), std::floor(at + 0.5));
        EXPECT_TRUE(exact);
    }
}

// A stop in either stage: nothing stored, no cells to show, as with whole matrices.
TEST(LeanRun, StopInEitherStageLeavesNothingToShow) {
    for (int stopAtCall : {3, 260}) {  // during the local costs; during the accumulation
        LoadedState s;
        Load(s, MatrixMode::Lean, Settings{0, "3", "100", false});
        const SubModelSettings before = s.state.subModelSettings[0];
        const double resultBefore = s.state.result[60][1];
        int calls = 0;
        s.view.onProcessEvents = [&] {
            if (++calls == stopAtCall) s.state.stopRequested = true;
        };
        EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Stopped) << stopAtCall;
        EXPECT_EQ(s.state.subModelSettings[0], before);
        EXPECT_EQ(s.state.result[60][1], resultBefore);
        EXPECT_TRUE(s.state.leanCells == nullptr);
        EXPECT_TRUE(s.state.cost.Empty() && s.state.accumulated.Empty());
        EXPECT_FALSE(s.view.ColorMapActive(ColorMapId::AccumulatedCostMap));
        EXPECT_TRUE(std::isnan(MatrixValueAt(s.state, MatrixKind::D, 5, 5)));
    }
}

}  // namespace
}  // namespace lumbo
