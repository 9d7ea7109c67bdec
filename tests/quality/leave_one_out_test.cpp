// The leave-one-out check and the sweep over copies of one loaded model:
// folds, refusals, the same bits on any number of workers, cancellation.
#include <gtest/gtest.h>

#include <cmath>

#include "align/row_relay.h"
#include "core/errors.h"
#include "quality/leave_one_out.h"
#include "quality/settings_spread.h"
#include "quality/sweep.h"
#include "support/fixtures.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::SeriesText;

double Signal(double t) { return testing::CoreSignal(t); }
double Depth(double t) { return testing::CoreDepth(t); }
double Age(double z) { return testing::CoreAge(z, 150); }

// Four tie points on the true depth-age curve: two interior ones to leave out.
class LeaveOneOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmodel;
        for (double t : {0.0, 40.0, 90.0, 150.0}) tmodel += std::to_string(Depth(t)) + " " + std::to_string(t) + "\n";
        s.Load(SeriesText(301, 0, 0.25, [](double z) { return Signal(Age(z)); }), SeriesText(1501, 0, 0.1, Signal),
               tmodel);
        snapshot = TakeSnapshot(s.state, s.view);
        band.band = RateBand{0.5, 2, false};
    }
    LoadedState s;
    ModelSnapshot snapshot;
    SettingsOverrides band;
};

TEST_F(LeaveOneOutTest, DroppingATiePointMergesItsTwoSubModels) {
    WorkingState st = s.state;
    st.subModelSettings[1].elasticity = 7;
    DropTiePoint(st, 2);
    EXPECT_EQ(st.tiePointCount, 3);
    EXPECT_EQ(st.tieDepths.size(), 3u);
    EXPECT_EQ(st.tieTimes, (std::vector<double>{0, 40, 150}));
    EXPECT_EQ(st.subModelSettings.size(), 2u);
    EXPECT_EQ(st.subModelSettings[1].elasticity, 7);  // the first of the two merged records
    EXPECT_EQ(st.currentSubModel, 2);
}

TEST_F(LeaveOneOutTest, EachFoldComparesTheAlignedAndTheLinearAgeAtTheDroppedTiePoint) {
    const LeaveOneOut check = RunLeaveOneOut(snapshot, band, 1);
    ASSERT_EQ(check.folds.size(), 2u);
    const Fold& f = check.folds[0];
    EXPECT_EQ(f.tiePoint, 1);
    EXPECT_EQ(f.age, 40);
    EXPECT_DOUBLE_EQ(f.linearAge, f.depth / s.state.tieDepths[2] * 90);
    ASSERT_TRUE(f.aligned) << f.refusal;
    EXPECT_EQ(f.diagnostics.subModel, 1);
    // The signal is clean: the alignment finds the tie point far better than a straight line.
    for (const Fold& g : check.folds) EXPECT_LT(std::fabs(g.AlignedError()), std::fabs(g.LinearError()) / 2);
    EXPECT_EQ(check.usedFolds, 2);
    EXPECT_DOUBLE_EQ(check.linearRms, std::sqrt((std::pow(check.folds[0].LinearError(), 2) +
                                                 std::pow(check.folds[1].LinearError(), 2)) / 2));
}

TEST_F(LeaveOneOutTest, ARefusedFoldIsKeptWithItsMessageAndLeftOutOfTheRms) {
    SettingsOverrides zero;
    zero.minRate = 0;
    const LeaveOneOut check = RunLeaveOneOut(snapshot, zero, 1);
    ASSERT_EQ(check.folds.size(), 2u);
    EXPECT_FALSE(check.folds[0].aligned);
    EXPECT_EQ(check.folds[0].refusal, "N_Local:0=0: Increase MaxV or decrease MinV!");
    EXPECT_EQ(check.usedFolds, 0);
    EXPECT_TRUE(std::isnan(check.alignedRms));
}

TEST_F(LeaveOneOutTest, NeedsThreeTiePoints) {
    ModelSnapshot two = snapshot;
    DropTiePoint(two.state, 1);
    DropTiePoint(two.state, 1);
    EXPECT_THROW(RunLeaveOneOut(two, band), LumboError);
}

TEST_F(LeaveOneOutTest, OneWorkerOrSeveralGiveTheSameBits) {
    std::vector<SettingsOverrides> settings(2, band);
    settings[1].elasticity = 1;
    const SweepResult one = RunSweep(snapshot, settings, 1);
    const SweepResult three = RunSweep(snapshot, settings, 3);
    ASSERT_EQ(one.settings.size(), 2u);
    ASSERT_EQ(three.settings.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(one.settings[k].run.ages, three.settings[k].run.ages);
        for (size_t f = 0; f < 2; ++f) {
            EXPECT_EQ(one.settings[k].check.folds[f].alignedAge, three.settings[k].check.folds[f].alignedAge);
        }
    }
    // And the same as the whole model aligned on its own.
    EXPECT_EQ(one.settings[0].run.ages, AlignWholeModel(snapshot, band).ages);
    EXPECT_FALSE(one.settings[0].flagged);
    EXPECT_TRUE(one.settings[1].flagged);  // elasticity 1 piles samples up
    EXPECT_EQ(one.linearAges.size(), s.state.dataValues.size());

    const SettingsSpread spread = ComputeSpread(one);
    EXPECT_EQ(spread.settings, 1);  // over the unflagged setting only
    EXPECT_EQ(spread.minAges, one.settings[0].run.ages);
    EXPECT_EQ(spread.maxAges, one.settings[0].run.ages);
}

TEST_F(LeaveOneOutTest, ACancelledCheckKeepsTheFoldsThatRan) {
    int calls = 0;
    const LeaveOneOut check = RunLeaveOneOut(snapshot, band, 1, [&](int32_t done, int32_t total) {
        ++calls;
        EXPECT_EQ(total, 2);
        return done < 1;
    });
    EXPECT_TRUE(check.cancelled);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(check.folds.size(), 1u);
    EXPECT_EQ(check.folds[0].tiePoint, 1);
}

TEST(WorkerLimitTest, CapsTheStagesOfThisThreadOnly) {
    const int32_t offered = WorkerCount();
    {
        WorkerLimit limit(1);
        EXPECT_EQ(WorkerCount(), 1);
    }
    EXPECT_EQ(WorkerCount(), offered);
}

}  // namespace
}  // namespace lumbo
