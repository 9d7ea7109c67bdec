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
    Calibration c;
    c.folds.resize(3);
    c.folds[0].sampled = true;
    c.folds[0].z = 4;
    c.folds[1].z = 100;  // not sampled: not counted
    c.folds[2].sampled = true;
    c.folds[2].z = -2;
    Calibrate(c);
    EXPECT_EQ(c.usedFolds, 2);
    EXPECT_DOUBLE_EQ(c.medianAbsZ, 3);
    EXPECT_DOUBLE_EQ(c.factor, 3 / 0.6745);
}

}  // namespace
}  // namespace lumbo::posterior
