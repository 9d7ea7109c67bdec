// The whole record's age-depth model: aligned sub-models gathered from the
// result rows, the rate as steps, the distance from the linear ages, and the
// sub-models not aligned left out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/time_model.h"
#include "quality/align_all.h"
#include "quality/rate_band.h"
#include "quality/whole_core_model.h"
#include "support/fixtures.h"
#include "support/recording_view.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::SeriesText;

// Three sub-models, (0, 0)-(10, 100)-(20, 150)-(30, 250), data every 2 m.
// Sub-models 1 and 3 carry hand-made aligned ages, sub-model 2 its linear
// ones (as a time-model load leaves them).
class HandMadeCore : public ::testing::Test {
protected:
    void SetUp() override {
        state.tieDepths = {0, 10, 20, 30};
        state.tieTimes = {0, 100, 150, 250};
        state.tiePointCount = 4;
        for (int k = 0; k <= 15; ++k) {
            state.dataDepths.push_back(2.0 * k);
            state.dataValues.push_back(std::sin(k));
        }
        state.dataCount = 16;
        state.targetTimes = {0, 250};
        state.targetValues = {0, 1};
        state.targetCount = 2;
        testing::RecordingView view;
        BuildInitialResult(state, view);
        linear = Ages();
        // Sub-model 1: 0, 30, 40, 60, 80, 100 at 0 ... 10 m.
        state.result[1][1] = 30;
        // Sub-model 3: 150, 160, 160 (a hiatus), 210, 230, 250 at 20 ... 30 m.
        state.result[11][1] = 160;
        state.result[12][1] = 160;
    }
    std::vector<double> Ages() const {
        std::vector<double> ages;
        for (int r = 0; r < state.dataCount; ++r) ages.push_back(state.result[r][1]);
        return ages;
    }
    WorkingState state;
    std::vector<double> linear;
};

TEST_F(HandMadeCore, LeavesOutTheSubModelNotAlignedAndKeepsEveryTiePoint) {
    const WholeCoreModel model = BuildWholeCoreModel(state);
    ASSERT_EQ(model.tiePoints.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(model.tiePoints[k].number, k + 1);
        EXPECT_EQ(model.tiePoints[k].depth, state.tieDepths[k]);
        EXPECT_EQ(model.tiePoints[k].age, state.tieTimes[k]);
    }
    EXPECT_EQ(model.alignedSubModels, (std::vector<int32_t>{1, 3}));
    // 0 ... 10 m in sub-model 1, 20 ... 30 m in sub-model 3; the rows of
    // sub-model 2 (12 ... 18 m) are absent.
    ASSERT_EQ(model.samples.size(), 12u);
    for (const WholeCoreSample& s : model.samples) {
        EXPECT_TRUE(s.depth <= 10 || s.depth >= 20) << s.depth;
        EXPECT_EQ(s.subModel, s.depth <= 10 ? 1 : 3) << s.depth;
    }
    EXPECT_EQ(model.samples[1].age, 30);
    EXPECT_EQ(model.samples[1].linearAge, 20);
    EXPECT_EQ(model.samples[6].depth, 20);
}

TEST_F(HandMadeCore, RateStepsBetweenConsecutiveSamplesAgainstDepthAndAge) {
    const WholeCoreModel model = BuildWholeCoreModel(state);
    ASSERT_EQ(model.rateByDepth.size(), 10u);
    ASSERT_EQ(model.rateByAge.size(), 10u);
    struct Step {
        int index;
        double d0, d1, a0, a1, rate;
        bool joins;
    };
    const Step table[] = {
        {0, 0, 2, 0, 30, 2.0 / 30, false},  // the record's first step
        {1, 2, 4, 30, 40, 2.0 / 10, true},
        {4, 8, 10, 80, 100, 2.0 / 20, true},
        {5, 20, 22, 150, 160, 2.0 / 10, false},  // after the gap of sub-model 2
        {6, 22, 24, 160, 160, INFINITY, true},   // a hiatus
        {7, 24, 26, 160, 210, 2.0 / 50, true},
        {9, 28, 30, 230, 250, 2.0 / 20, true},
    };
    for (const Step& t : table) {
        const RateStep& d = model.rateByDepth[t.index];
        const RateStep& a = model.rateByAge[t.index];
        EXPECT_EQ(d.x0, t.d0) << t.index;
        EXPECT_EQ(d.x1, t.d1) << t.index;
        EXPECT_EQ(a.x0, t.a0) << t.index;
        EXPECT_EQ(a.x1, t.a1) << t.index;
        EXPECT_EQ(d.rate, t.rate) << t.index;
        EXPECT_EQ(a.rate, t.rate) << t.index;
        EXPECT_EQ(d.joinsPrevious, t.joins) << t.index;
        EXPECT_EQ(a.joinsPrevious, t.joins) << t.index;
    }
}

TEST_F(HandMadeCore, DifferenceFromTheTiePointsLinearAges) {
    const WholeCoreModel model = BuildWholeCoreModel(state);
    for (const WholeCoreSample& s : model.samples) {
        const double expected = s.depth == 2 ? 10 : s.depth == 22 ? -10 : s.depth == 24 ? -30 : 0;
        EXPECT_EQ(s.Difference(), expected) << s.depth;
    }
}

TEST_F(HandMadeCore, NothingAlignedGivesTheTiePointsAlone) {
    state.result[1][1] = linear[1];
    state.result[11][1] = linear[11];
    state.result[12][1] = linear[12];
    const WholeCoreModel model = BuildWholeCoreModel(state);
    EXPECT_EQ(model.tiePoints.size(), 4u);
    EXPECT_TRUE(model.alignedSubModels.empty());
    EXPECT_TRUE(model.Empty());
    EXPECT_TRUE(model.rateByDepth.empty());
    // A state without result rows (no time model yet) gives nothing at all.
    EXPECT_TRUE(BuildWholeCoreModel(WorkingState()).tiePoints.empty());
}

TEST_F(HandMadeCore, AlignedNeighboursShareTheirTiePointSampleAndChainTheirSteps) {
    state.result[7][1] = 115;  // sub-model 2 aligned too (14 m)
    const WholeCoreModel model = BuildWholeCoreModel(state);
    EXPECT_EQ(model.alignedSubModels, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(model.samples.size(), 16u);  // every row once
    EXPECT_EQ(model.samples[5].subModel, 1);  // 10 m, the tie point between 1 and 2
    EXPECT_EQ(model.samples[10].subModel, 2);  // 20 m
    ASSERT_EQ(model.rateByDepth.size(), 15u);
    for (size_t k = 1; k < model.rateByDepth.size(); ++k) EXPECT_TRUE(model.rateByDepth[k].joinsPrevious) << k;
}

// Sub-models aligned by real runs are found, a refused one is not.
TEST(WholeCoreModelRuns, FindsTheSubModelsARunAligned) {
    LoadedState s;
    const auto signal = [](double t) { return testing::CoreSignal(t); };
    s.Load(SeriesText(301, 0, 0.25, [&](double z) { return signal(testing::CoreAge(z, 150)); }),
           SeriesText(1501, 0, 0.1, signal), "0 0\n25 50\n50 100\n75 150\n");
    SetRateBand(s.state, s.view, {0.5, 2, false});
    EXPECT_TRUE(AlignedSubModels(s.state).empty());
    s.state.subModelSettings[1].costMethod = 1;  // Correlation with window 1: refused
    const AlignAllReport report = AlignAllSubModels(s.state, s.view);
    ASSERT_EQ(report.Aligned(), 2);
    EXPECT_EQ(AlignedSubModels(s.state), (std::vector<int32_t>{1, 3}));
    const WholeCoreModel model = BuildWholeCoreModel(s.state);
    for (const WholeCoreSample& sample : model.samples) {
        EXPECT_TRUE(sample.depth <= 25 || sample.depth >= 50) << sample.depth;
    }
    EXPECT_GT(model.samples.size(), 150u);
}

}  // namespace
}  // namespace lumbo
