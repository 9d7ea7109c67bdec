// The recommendation of a sweep, on made-up results: which settings form the
// median, when the median ages are taken and when linear ages are kept.
#include <gtest/gtest.h>

#include <cmath>

#include "quality/recommendation.h"

namespace lumbo {
namespace {

// A made-up setting: ages of 3 samples all shifted by `shift` from the linear
// ones (10, 20, 30), fold ages off the tie points' ages by `foldErrors`.
SettingResult Setting(double shift, const std::vector<double>& foldErrors, bool flagged = false) {
    SettingResult r;
    r.run.ages = {10 + shift, 20 + shift, 30 + shift};
    for (size_t f = 0; f < foldErrors.size(); ++f) {
        Fold fold;
        fold.tiePoint = static_cast<int32_t>(f + 1);
        fold.age = 100.0 * (f + 1);
        fold.linearAge = fold.age + 10;  // linear is 10 off at every fold
        fold.aligned = true;
        fold.alignedAge = fold.age + foldErrors[f];
        r.check.folds.push_back(fold);
    }
    Summarise(r.check);
    r.flagged = flagged;
    if (flagged) r.flagReasons = {"pile-up in 1 sub-model(s)"};
    return r;
}

SweepResult Sweep(std::vector<SettingResult> settings) {
    SweepResult s;
    s.depths = {1, 2, 3};
    s.linearAges = {10, 20, 30};
    s.settings = std::move(settings);
    return s;
}

TEST(Recommendation, MedianOfTheBestUnflaggedWhenItBeatsLinearByTheMargin) {
    // 4 folds: the median must stay below exp(-1.5 / 2) = 0.47 of linear's RMS.
    const SweepResult sweep = Sweep({Setting(1, {2, 2, 2, 2}), Setting(0, {0, 0, 0, 0}, true),
                                     Setting(3, {4, 4, 4, 4}), Setting(2, {3, 3, 3, 3}),
                                     Setting(50, {20, 20, 20, 20})});
    RecommendationRules rules;
    rules.members = 3;
    const Recommendation rec = Recommend(sweep, rules);
    EXPECT_EQ(rec.members, (std::vector<size_t>{0, 3, 2}));  // the flagged one is never taken
    EXPECT_FALSE(rec.linear);
    EXPECT_EQ(rec.ages, (std::vector<double>{12, 22, 32}));  // the median shift is 2
    EXPECT_EQ(rec.folds, 4);
    EXPECT_DOUBLE_EQ(rec.medianRms, 3);  // the fold medians are all 3
    EXPECT_DOUBLE_EQ(rec.linearRms, 10);
    EXPECT_DOUBLE_EQ(rec.requiredRatio, std::exp(-0.75));
    EXPECT_EQ(rec.foldsWon, 4);
    EXPECT_EQ(rec.explanation.rfind("Recommended: the median age over the 3 unflagged", 0), 0u) << rec.explanation;
}

TEST(Recommendation, FewerFoldsAskForAWiderMargin) {
    // Half of linear's error: enough over 16 folds (0.69), not over 2 (0.35).
    for (const int folds : {16, 2}) {
        const SweepResult sweep = Sweep({Setting(1, std::vector<double>(folds, 5))});
        const Recommendation rec = Recommend(sweep);
        EXPECT_EQ(rec.linear, folds == 2) << folds;
        EXPECT_EQ(rec.ages, folds == 2 ? sweep.linearAges : (std::vector<double>{11, 21, 31}));
        EXPECT_EQ(rec.medianAges, (std::vector<double>{11, 21, 31}));
    }
}

TEST(Recommendation, LinearAgesWhenEverySettingIsFlaggedOrNoneBeatsLinear) {
    const Recommendation flagged = Recommend(Sweep({Setting(1, {1, 1, 1}, true)}));
    EXPECT_TRUE(flagged.linear);
    EXPECT_TRUE(flagged.members.empty());
    EXPECT_EQ(flagged.ages, (std::vector<double>{10, 20, 30}));
    EXPECT_NE(flagged.explanation.find("flagged"), std::string::npos);

    const Recommendation worse = Recommend(Sweep({Setting(1, {12, -12, 12})}));
    EXPECT_TRUE(worse.linear);
    EXPECT_EQ(worse.ages, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(worse.explanation.rfind("Recommended: the tie points' linear ages", 0), 0u) << worse.explanation;

    EXPECT_TRUE(Recommend(Sweep({})).linear);
}

TEST(Recommendation, MedianOfAnEvenCountIsTheMiddlePairsMean) {
    EXPECT_EQ(Median({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(Median({5, 1, 3}), 3);
    EXPECT_TRUE(std::isnan(Median({})));
}

}  // namespace
}  // namespace lumbo
