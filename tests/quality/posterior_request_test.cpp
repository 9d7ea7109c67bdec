// What a posterior of a loaded model is asked for: each sub-model's settings
// as a run reads them, the folds' merged intervals with their own rate band,
// and the check of the posterior, each
// fold calibrated on the others.
#include <gtest/gtest.h>

#include "align/run_settings.h"
#include "core/numbers.h"
#include "quality/posterior_check.h"
#include "quality/posterior_request.h"
#include "support/fixtures.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::SeriesText;

// Four tie points on the core's depth-age curve give three sub-models and two interior tie points,
// so there are two folds.
class PosteriorRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmodel;
        for (double t : {0.0, 40.0, 90.0, 150.0}) {
            tmodel += std::to_string(testing::CoreDepth(t)) + " " + std::to_string(t) + "\n";
        }
        s.Load(SeriesText(301, 0, 0.25, [](double z) { return testing::CoreSignal(testing::CoreAge(z, 150)); }),
               SeriesText(1501, 0, 0.1, testing::CoreSignal), tmodel);
        // The middle sub-model gets its own max rate and allows hiatuses, so the tests can tell
        // its interval's settings from the others'.
        s.state.subModelSettings[1].maxRate = 1.25;
        s.state.subModelSettings[1].allowHiatuses = true;
        snapshot = TakeSnapshot(s.state, s.view);
    }
    LoadedState s;
    ModelSnapshot snapshot;
};

// A window typed in the overrides reaches every interval. The other settings come from each
// sub-model's stored record.
TEST_F(PosteriorRequestTest, EachSubModelsStoredRecordUnderTheSettingsGiven) {
    SettingsOverrides typed;
    typed.window = 3;
    const posterior::PosteriorRequest r = BuildPosteriorRequest(snapshot, typed, std::nullopt);
    ASSERT_EQ(r.intervals.size(), 3u);
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(r.intervals[k].firstTie, k);
        EXPECT_EQ(r.intervals[k].lastTie, k + 1);
        EXPECT_EQ(r.intervals[k].settings.windowLength, 3);
        // The stored double as a control shows it and a run reads it back.
        EXPECT_EQ(r.intervals[k].settings.maxRate, AsShown(snapshot.state.subModelSettings[k].maxRate));
    }
    EXPECT_TRUE(r.intervals[1].settings.allowHiatuses);
    EXPECT_FALSE(r.intervals[0].settings.allowHiatuses);
    EXPECT_EQ(r.intervals[0].settings.dataInterval, snapshot.dataInterval);

    // Asking for sub-model 2 alone gives one interval, from tie 1 to tie 2. The folds still cover
    // both interior tie points.
    const posterior::PosteriorRequest one = BuildPosteriorRequest(snapshot, typed, 2);
    ASSERT_EQ(one.intervals.size(), 1u);
    EXPECT_EQ(one.intervals[0].firstTie, 1);
    EXPECT_EQ(one.folds.size(), 2u) << "the calibration learns from every interior tie point";
}

TEST_F(PosteriorRequestTest, FoldsMergeTheTwoSubModelsAroundTheTiePointLeftOut) {
    SettingsOverrides band;
    band.band = RateBand{0.5, 2, false};
    const posterior::PosteriorRequest r = BuildPosteriorRequest(snapshot, band, std::nullopt);
    ASSERT_EQ(r.folds.size(), 2u);
    const WorkingState& st = snapshot.state;
    // Fold p leaves out tie point p, so it spans ties p - 1 to p + 1. Its max rate is twice the
    // merged interval's mean rate, rounded to four decimals. For p = 1 that mean is (tieDepths[2]
    // - tieDepths[0]) / 90.
    for (int32_t p = 1; p <= 2; ++p) {
        const posterior::IntervalRequest& f = r.folds[p - 1];
        EXPECT_EQ(f.firstTie, p - 1);
        EXPECT_EQ(f.lastTie, p + 1);
        const double mean = (st.tieDepths[p + 1] - st.tieDepths[p - 1]) / (st.tieTimes[p + 1] - st.tieTimes[p - 1]);
        EXPECT_EQ(f.settings.maxRate, AsShown(RoundTo4(2 * mean)));
    }
}

TEST_F(PosteriorRequestTest, TheCheckCalibratesEachFoldOnTheOthersOnly) {
    SettingsOverrides band;
    band.band = RateBand{0.4, 2.5, false};
    const PosteriorCheck check = RunPosteriorCheck(snapshot, band, 200, 3, 2);
    ASSERT_EQ(check.status, posterior::PosteriorStatus::Done) << check.problem;
    ASSERT_EQ(check.folds.size(), 2u);
    ASSERT_EQ(check.usedFolds, 2);
    // With two folds, each one's calibration is rebuilt here from the other fold alone. Its
    // factor, weight and upper age bound must match those of the check.
    for (int k = 0; k < 2; ++k) {
        const PosteriorFold& f = check.folds[k];
        posterior::Calibration other;
        other.folds = {check.folds[1 - k].fold};
        posterior::Calibrate(other);
        EXPECT_DOUBLE_EQ(f.factor, other.factor);
        EXPECT_DOUBLE_EQ(f.weight, other.weight);
        EXPECT_DOUBLE_EQ(f.age.p97_5, posterior::BlendedFoldAges(f.fold, other).p97_5);
        // A fold counts as inside when its known tie-point age lies within the 2.5 to 97.5
        // percentile ages.
        EXPECT_EQ(f.inside, f.age.p2_5 <= f.fold.age && f.fold.age <= f.age.p97_5);
    }
    EXPECT_EQ(check.inside, check.folds[0].inside + check.folds[1].inside);
}

}  // namespace
}  // namespace lumbo
