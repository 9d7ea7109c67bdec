// The leave-one-out check and the sweep over copies of one loaded model:
// folds, refusals, the same bits on any number of workers, cancellation.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <new>

#include "align/row_relay.h"
#include "core/errors.h"
#include "core/memory_guard.h"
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

// The allocations of the runs fail (as under a memory limit) above a size:
// a job that fails is its own refusal with the reason, the other jobs stand.
class FailingAllocations {
public:
    explicit FailingAllocations(long double above)
        : seam_(MemoryGuardSeam{0, [above](long double bytes, const std::string& what) {
                                    if (what.rfind("the cost matrices", 0) == 0 && bytes > above) throw std::bad_alloc();
                                }}) {}

private:
    ScopedMemoryGuardSeam seam_;
};

// What the runs of each fold ask for, in fold order (one worker).
std::vector<long double> FoldRequests(const ModelSnapshot& snapshot, const SettingsOverrides& settings) {
    std::vector<long double> requests;
    ScopedMemoryGuardSeam seam(MemoryGuardSeam{0, [&](long double bytes, const std::string& what) {
                                                   if (what.rfind("the cost matrices", 0) == 0) requests.push_back(bytes);
                                               }});
    RunLeaveOneOut(snapshot, settings, 1);
    return requests;
}

TEST_F(LeaveOneOutTest, AFoldThatRunsOutOfMemoryIsRefusedAndTheOthersStand) {
    const std::vector<long double> asked = FoldRequests(snapshot, band);
    ASSERT_EQ(asked.size(), 2u);
    ASSERT_NE(asked[0], asked[1]);
    FailingAllocations failing((asked[0] + asked[1]) / 2);
    for (int32_t workers : {1, 2}) {
        const LeaveOneOut check = RunLeaveOneOut(snapshot, band, workers);
        ASSERT_EQ(check.folds.size(), 2u);
        const size_t big = asked[0] > asked[1] ? 0 : 1;
        EXPECT_FALSE(check.folds[big].aligned);
        EXPECT_EQ(check.folds[big].refusal, "out of memory");
        EXPECT_TRUE(check.folds[1 - big].aligned) << check.folds[1 - big].refusal;
        EXPECT_EQ(check.usedFolds, 1);
    }
}

TEST_F(LeaveOneOutTest, ASweepSettingThatRunsOutOfMemoryIsRefusedAndTheOthersStand) {
    std::vector<SettingsOverrides> settings(2, band);
    settings[1].band = RateBand{0.5, 40, true};  // a target grid 20 times finer
    // Whole matrices, so that the fine setting's every run asks for more
    // than the allocations allowed (lean ones would fit its smaller runs).
    for (SettingsOverrides& s : settings) s.matrices = MatrixMode::Full;
    const std::vector<long double> small = FoldRequests(snapshot, settings[0]);
    const std::vector<long double> fine = FoldRequests(snapshot, settings[1]);
    FailingAllocations failing(std::max(small[0], small[1]) * 2);
    ASSERT_GT(std::min(fine[0], fine[1]), std::max(small[0], small[1]) * 2);
    const SweepResult sweep = RunSweep(snapshot, settings, 2);
    ASSERT_EQ(sweep.settings.size(), 2u);
    EXPECT_FALSE(sweep.settings[0].flagged);
    EXPECT_EQ(sweep.settings[0].check.usedFolds, 2);
    const SettingResult& refused = sweep.settings[1];
    EXPECT_TRUE(refused.flagged);
    EXPECT_EQ(refused.check.usedFolds, 0);
    ASSERT_FALSE(refused.run.refusals.empty());
    EXPECT_EQ(refused.run.refusals.front().message, "out of memory");
    EXPECT_EQ(refused.check.folds[0].refusal, "out of memory");
    EXPECT_TRUE(SettingAligned(sweep.settings[0]));
    EXPECT_FALSE(SettingAligned(refused));
}

// What every setting keeps until the sweep ends must fit, and is judged
// before any alignment runs.
TEST_F(LeaveOneOutTest, ASweepWhoseResultsCannotFitIsRefusedBeforeItRuns) {
    ScopedMemoryGuardSeam seam(MemoryGuardSeam{2000000, {}});
    int calls = 0;
    const std::vector<SettingsOverrides> settings(1000, band);
    try {
        RunSweep(snapshot, settings, 1, [&](int32_t, int32_t) { return ++calls < 1; });
        ADD_FAILURE() << "not refused";
    } catch (const LumboError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Out of memory: the results of this sweep would need about ", 0), 0u)
            << e.what();
    }
    EXPECT_EQ(calls, 0);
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
