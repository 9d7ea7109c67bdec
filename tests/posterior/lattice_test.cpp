// The posterior's lattice is the run's: the same grids, N_Local, costs and
// band, built from the same settings, and the run's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "align/run_alignment.h"
#include "core/controls.h"
#include "core/errors.h"
#include "posterior/lattice.h"
#include "align/run_settings.h"
#include "support/fixtures.h"

namespace lumbo::posterior {
namespace {

using testing::LoadedState;
using testing::SeriesText;

class LatticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.Load(SeriesText(301, 0, 0.25, [](double z) { return testing::CoreSignal(testing::CoreAge(z, 150)); }),
               SeriesText(1501, 0, 0.1, testing::CoreSignal),
               "0 0\n" + std::to_string(testing::CoreDepth(70)) + " 70\n" + std::to_string(testing::CoreDepth(150)) +
                   " 150\n");
    }
    LoadedState s;
};

TEST_F(LatticeTest, GridsCostsAndBandAreTheRunsOwn) {
    struct Typed {
        const char* min;
        const char* max;
        const char* window;
        int method;
    };
    for (const Typed& t : {Typed{"0.2", "1.3", "1", 0}, Typed{"0.11", "2.3", "5", 0}, Typed{"0.3", "1.7", "4", 1}}) {
        s.view.SetText(Control::MinRate, t.min);
        s.view.SetText(Control::MaxRate, t.max);
        s.view.SetText(Control::WindowLength, t.window);
        SelectCostMethod(s.state, s.view, t.method);
        RunSettings settings = ReadRunSettings(s.state, s.view);
        settings.matrices = MatrixMode::Full;
        ASSERT_EQ(RunAlignment(s.state, settings, s.view).outcome, RunOutcome::Completed);
        const Lattice lattice(s.state, 0, 1, settings);
        const WorkingState& st = s.state;
        ASSERT_EQ(lattice.Depths(), st.gridDepths);
        ASSERT_EQ(lattice.Data(), st.gridData);
        ASSERT_EQ(lattice.TargetTimes(), st.targetGridTimes);
        ASSERT_EQ(lattice.Target(), st.targetGrid);
        ASSERT_EQ(lattice.NLocal(), st.maxRunLength);
        const int32_t nT = lattice.Rows(), nD = lattice.Cols();
        for (int32_t i = 0; i + 1 < nD; ++i) {
            const ColumnRows& open = lattice.Open(i);
            for (int32_t j = 0; j < nT; ++j) {
                const bool banded = std::isinf(st.cost[j][i]) && st.cost[j][i] > 0;
                ASSERT_EQ(j >= open.lo && j <= open.hi, !banded) << "cell " << j << ", " << i;
                if (!banded) {
                    ASSERT_EQ(lattice.Cost(j, i), st.cost[j][i]) << "cell " << j << ", " << i;
                }
            }
        }
        // The last data sample sits on the lower tie point: the last target sample alone.
        EXPECT_EQ(lattice.Open(nD - 1).lo, nT - 1);
        EXPECT_EQ(lattice.Open(nD - 1).hi, nT - 1);
        EXPECT_DOUBLE_EQ(lattice.MeanRun(), std::stod(t.max) / ((st.tieDepths[1] - st.tieDepths[0]) / 70));
    }
}

// The plan gives the lattice's size without building it: the same grids and
// N_Local, and its open cells (summed by rows, where the lattice sums
// columns and keeps one cell of the last) within a row's worth; a tall band
// sampled every few rows within a part in a thousand.
TEST_F(LatticeTest, ThePlanSizesTheLatticeWithoutBuildingIt) {
    struct Case {
        long double interval, min, max;
    };
    for (const Case& c : {Case{0.25L, 0.2L, 1.3L}, Case{0.25L, 0.11L, 2.3L}, Case{0.05L, 0.3L, 1.7L},
                          Case{0.01L, 0.02L, 200}}) {
        RunSettings settings;
        settings.dataInterval = c.interval;
        settings.minRate = c.min;
        settings.maxRate = c.max;
        const LatticePlan plan = PlanLattice(s.state, 0, 1, settings);
        const Lattice lattice(s.state, 0, 1, settings);
        EXPECT_EQ(plan.rows, lattice.Rows()) << c.max;
        EXPECT_EQ(plan.cols, lattice.Cols()) << c.max;
        EXPECT_EQ(plan.nLocal, lattice.NLocal()) << c.max;
        const double cells = static_cast<double>(lattice.OpenCells());
        EXPECT_NEAR(plan.openCells, cells, std::max<double>(lattice.Rows(), 1e-3 * cells)) << c.max;
    }
    RunSettings tiny;
    tiny.dataInterval = 1e-9L;
    tiny.minRate = 0.2L;
    tiny.maxRate = 1.3L;
    EXPECT_THROW(PlanLattice(s.state, 0, 1, tiny), InputError);
}

// The lattice refuses what the run refuses, with the run's message to the
// letter: a negative grid count and a negative window included.
TEST_F(LatticeTest, RefusesWithTheRunsMessages) {
    struct Case {
        long double min, max;
        int32_t window, method;
        const char* message;
    };
    for (const Case& c : {Case{0.2L, 0.3L, 1, 0, "N_Target:"}, Case{0.9L, 1.3L, 1, 0, "N_Local<=N_Target1/N_Data1"},
                          Case{1e-9L, 1.3L, 1, 0, "N_Local>=N_Target1-1"}, Case{0.2L, 1.3L, 1, 1, "For correlation"},
                          Case{0.2L, -1.3L, 1, 0, "N_Target:-"}, Case{0.2L, 1.3L, -2, 0, "Window length: -2"}}) {
        RunSettings settings;
        settings.dataInterval = 0.25L;
        settings.minRate = c.min;
        settings.maxRate = c.max;
        settings.windowLength = c.window;
        settings.costMethod = c.method;
        std::string run;
        WorkingState state = s.state;
        try {
            run = RunAlignment(state, settings, s.view).message;
        } catch (const LumboError& e) {
            run = e.what();
        }
        try {
            Lattice lattice(s.state, 0, 1, settings);
            ADD_FAILURE() << "not refused: " << c.message;
        } catch (const LatticeRefusal& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
            EXPECT_EQ(e.what(), run);
        }
    }
}

}  // namespace
}  // namespace lumbo::posterior
