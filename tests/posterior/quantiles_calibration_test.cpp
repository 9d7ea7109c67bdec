// Quantiles of sampled ages and the calibration learned from left-out tie
// points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "posterior/calibration.h"
#include "posterior/quantiles.h"

namespace lumbo::posterior {
namespace {

TEST(QuantilesTest, InterpolateBetweenOrderStatistics) {
    const std::vector<double> sorted = {1, 2, 4, 8, 16};
    EXPECT_EQ(SortedQuantile(sorted, 0), 1);
    EXPECT_EQ(SortedQuantile(sorted, 0.5), 4);
    EXPECT_EQ(SortedQuantile(sorted, 1), 16);
    EXPECT_DOUBLE_EQ(SortedQuantile(sorted, 0.625), 6);  // h = 2.5: halfway from 4 to 8
    EXPECT_TRUE(std::isnan(SortedQuantile({}, 0.5)));
    EXPECT_EQ(SortedQuantile({3}, 0.975), 3);
}

TEST(QuantilesTest, PartitioningGivesWhatSortingGives) {
    std::mt19937_64 random(5);
    for (size_t n : {1u, 2u, 7u, 40u, 1000u}) {
        std::vector<double> values(n);
        for (double& v : values) v = std::floor(std::uniform_real_distribution<double>(0, 50)(random));  // ties too
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const FiveQuantiles q = QuantilesOf(values);
        EXPECT_EQ(q.p2_5, SortedQuantile(sorted, 0.025)) << n;
        EXPECT_EQ(q.p16, SortedQuantile(sorted, 0.16)) << n;
        EXPECT_EQ(q.p50, SortedQuantile(sorted, 0.5)) << n;
        EXPECT_EQ(q.p84, SortedQuantile(sorted, 0.84)) << n;
        EXPECT_EQ(q.p97_5, SortedQuantile(sorted, 0.975)) << n;
    }
}

TEST(QuantilesTest, WideningMovesEveryQuantileAwayFromTheMedian) {
    const FiveQuantiles q{1, 3, 4, 6, 10};
    const FiveQuantiles w = q.WidenedBy(2);
    EXPECT_EQ(w.p50, 4);
    EXPECT_EQ(w.p2_5, -2);
    EXPECT_EQ(w.p16, 2);
    EXPECT_EQ(w.p84, 8);
    EXPECT_EQ(w.p97_5, 16);
    EXPECT_EQ(w.Width95(), 18);
}

// A fold whose posterior at the left-out tie point has the given median and a
// symmetric spread; the merged interval runs from 0 to 200.
FoldOutcome Fold(double age, double linearAge, double median, double spread) {
    FoldOutcome f;
    f.sampled = true;
    f.age = age;
    f.linearAge = linearAge;
    f.rawAge = {median - 2 * spread, median - spread, median, median + spread, median + 2 * spread};
    f.bridge = BridgeSpread(0, 200, linearAge);
    f.resolution = 0.1;
    f.z = FoldZ(f.rawAge, age, f.resolution);
    return f;
}

TEST(CalibrationTest, ScoresUseTheSideOfTheMedianTheAgeLiesOn) {
    const FiveQuantiles q{90, 98, 100, 104, 120};
    EXPECT_DOUBLE_EQ(FoldZ(q, 108, 0.1), 2);    // above: (108 - 100) / (104 - 100)
    EXPECT_DOUBLE_EQ(FoldZ(q, 96, 0.1), -2);    // below: (96 - 100) / (100 - 98)
    const FiveQuantiles point{100, 100, 100, 100, 100};
    EXPECT_DOUBLE_EQ(FoldZ(point, 101, 0.5), 2);  // a posterior narrower than a target sample
}

TEST(CalibrationTest, FactorIsTheRobustScaleOfTheScoresAndNeverNarrows) {
    // median |z| of {0.5, -1, 3, -20, 2} is 2: factor 2 / 0.6745, the slip of 20 counting as one fold.
    EXPECT_DOUBLE_EQ(CalibrationFactor({0.5, -1, 3, -20, 2}), 2 / 0.6745);
    EXPECT_DOUBLE_EQ(CalibrationFactor({0.1, -0.2}), 1);
    EXPECT_DOUBLE_EQ(CalibrationFactor({}), 1);
    // Folds whose median beats linear by far (the ages stay the median's):
    // scores 4 and -2, and one not sampled.
    Calibration c;
    c.folds = {Fold(104, 204, 100, 1), Fold(100, 100, 0, 1), Fold(96, 196, 100, 2)};
    c.folds[1].sampled = false;
    Calibrate(c);
    EXPECT_EQ(c.usedFolds, 2);
    EXPECT_DOUBLE_EQ(c.medianAbsZ, 3);
    EXPECT_DOUBLE_EQ(c.factor, 3 / 0.6745);
}

TEST(CalibrationTest, AgesAreDrawnTowardLinearOnlyWhereTheMedianDidWorseAtTheLeftOutTies) {
    struct Case {
        const char* what;
        std::vector<FoldOutcome> folds;
        double weight;
        bool worse;
    };
    const std::vector<Case> cases = {
        {"the median exact, linear off", {Fold(100, 110, 100, 2), Fold(50, 44, 50, 2), Fold(150, 160, 150, 2)}, 1, false},
        {"linear exact, the median off", {Fold(100, 100, 120, 2), Fold(50, 50, 30, 2), Fold(150, 150, 140, 2)}, 0, true},
        // Errors of opposite signs, linear's expected to be 1 / sqrt(2) of the
        // folds' on the model's intervals: 10 w = 7.07 (1 - w), w = 0.41.
        {"the two off in opposite ways", {Fold(100, 110, 90, 2), Fold(50, 40, 60, 2)}, 0.4, true},
        // The median a little better than linear on the folds, but worse than
        // linear is expected to do on intervals half as long.
        {"the median slightly better than linear on the folds", {Fold(100, 108, 107, 2), Fold(50, 42, 43, 2)}, 0, true},
    };
    for (const Case& c : cases) {
        Calibration cal;
        cal.folds = c.folds;
        Calibrate(cal);
        EXPECT_DOUBLE_EQ(cal.weight, c.weight) << c.what;
        EXPECT_EQ(cal.WorseThanLinear(), c.worse) << c.what;
        EXPECT_DOUBLE_EQ(cal.linearExpected, cal.linearRms / std::sqrt(2.0)) << c.what;
    }
}

TEST(CalibrationTest, WithTheMedianAloneTheScoresAreTheRawOnesAndLinearsShareWidensTheBand) {
    Calibration alone;
    alone.folds = {Fold(100, 130, 100.5, 2), Fold(50, 20, 49.5, 2), Fold(150, 190, 150.5, 2)};
    Calibrate(alone);
    ASSERT_EQ(alone.weight, 1);
    EXPECT_EQ(alone.bridgeScale, 0);
    for (const FoldOutcome& f : alone.folds) EXPECT_DOUBLE_EQ(BlendedZ(f, 1, 0), f.z);
    EXPECT_DOUBLE_EQ(alone.factor, CalibrationFactor({alone.folds[0].z, alone.folds[1].z, alone.folds[2].z}));

    // Drawn all the way to linear ages, the band is linear's own uncertainty:
    // wider than the posterior's far from the ties.
    Calibration linear;
    linear.folds = {Fold(100, 100, 130, 1), Fold(50, 52, 80, 1), Fold(150, 147, 130, 1)};
    Calibrate(linear);
    ASSERT_EQ(linear.weight, 0);
    EXPECT_GT(linear.bridgeScale, 0);
    const FiveQuantiles q = BlendedFoldAges(linear.folds[0], linear);
    EXPECT_DOUBLE_EQ(q.p50, 100);  // centred on the linear age
    // Each side of the raw band (2 from the median, its 68 % side 1) widened
    // by factor x sqrt(1 + (bridgeScale bridge)^2).
    const double k = linear.factor * std::hypot(1.0, linear.bridgeScale * linear.folds[0].bridge);
    EXPECT_DOUBLE_EQ(q.p97_5 - q.p2_5, 4 * k);
    EXPECT_GT(q.p97_5 - q.p2_5, 3 * (linear.folds[0].rawAge.p97_5 - linear.folds[0].rawAge.p2_5));
}

TEST(CalibrationTest, HeldOutScoresCalibrateEachFoldOnTheOthers) {
    Calibration c;
    c.folds = {Fold(100, 110, 101, 2), Fold(50, 44, 53, 2), Fold(150, 160, 146, 2), Fold(120, 125, 135, 2)};
    c.folds[2].sampled = false;  // refused folds take no part
    Calibrate(c);
    HeldOutScores(c);
    int32_t inside = 0;
    double score = 0;
    for (size_t k : {0u, 1u, 3u}) {
        Calibration others;
        for (size_t o : {0u, 1u, 3u}) {
            if (o != k) others.folds.push_back(c.folds[o]);
        }
        Calibrate(others);
        const FiveQuantiles q = BlendedFoldAges(c.folds[k], others);
        inside += q.p2_5 <= c.folds[k].age && c.folds[k].age <= q.p97_5;
        score += IntervalScore95(q.p2_5, q.p97_5, c.folds[k].age) / 3;
    }
    EXPECT_EQ(c.heldOutInside, inside);
    EXPECT_DOUBLE_EQ(c.heldOutScore, score);
    // The interval score: the width, plus 40 times the miss on either side.
    EXPECT_DOUBLE_EQ(IntervalScore95(10, 20, 15), 10);
    EXPECT_DOUBLE_EQ(IntervalScore95(10, 20, 22), 10 + 40 * 2);
    EXPECT_DOUBLE_EQ(IntervalScore95(10, 20, 9), 10 + 40 * 1);
}

}  // namespace
}  // namespace lumbo::posterior
