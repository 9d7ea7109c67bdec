// The three stages of a run on small sub-models whose answers are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "align/accumulated_cost.h"
#include "align/local_cost.h"
#include "align/result_assembly.h"
#include "align/warping_path.h"
#include "support/recording_view.h"

namespace lumbo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Holds a local-cost matrix together with the extremes that ComputeLocalCosts reports for it.
struct Costs {
    Matrix cost;
    long double minCost = 0, maxCost = 0;
};

// Sizes the matrix as target rows by data columns and computes it with empty row events, expecting
// the computation to run to the end rather than stop.
Costs LocalCosts(const std::vector<double>& data, const std::vector<double>& target, int32_t window,
                 int32_t method) {
    Costs c;
    c.cost.Resize(static_cast<int32_t>(target.size()), static_cast<int32_t>(data.size()));
    EXPECT_TRUE(ComputeLocalCosts(data, target, window, method, c.cost, c.minCost, c.maxCost, RowEvents{}));
    return c;
}

// With window 1, each cell is |target[j] - data[i]|, and the reported extremes are the smallest
// and largest of all 15 cells.
TEST(LocalCost, EuclideWithWindowOneIsTheAbsoluteDifference) {
    const std::vector<double> data{0.5, -1.25, 3.0};
    const std::vector<double> target{1.0, 0.1, -2.0, 7.5, 0.3};
    const Costs c = LocalCosts(data, target, 1, kEuclide);
    double lo = kInf, hi = -kInf;
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 3; ++i) {
            const double expected = std::fabs(target[j] - data[i]);
            EXPECT_EQ(c.cost[j][i], expected) << j << "," << i;
            lo = std::min(lo, expected);
            hi = std::max(hi, expected);
        }
    }
    EXPECT_EQ(c.minCost, lo);
    EXPECT_EQ(c.maxCost, hi);
}

TEST(LocalCost, WindowOffsetsWalkTheTargetAtTheMeanRatio) {
    // 10 target samples over 4 data samples give a ratio of 2.5, so the three window positions
    // fall at 0, 2.5 and 5, which are kept as 0, 2 and 5.
    EXPECT_EQ(WindowOffsets(3, 10, 4), (std::vector<int64_t>{0, 2, 5}));
}

TEST(LocalCost, EuclideWindowCountsPositionsPastTheGridsAsZero) {
    // W = 2, 4 target by 2 data samples: offsets 0 and 2.
    const std::vector<double> data{1.0, 2.0};
    const std::vector<double> target{0.0, 0.0, 4.0, 8.0};
    // The second window position moves one data sample and two target samples. For cell (0, 0) it
    // pairs target 4.0 with data 2.0, so the cost is the root of 1 + 4, and a position where
    // either grid runs out adds nothing.
    const Costs c = LocalCosts(data, target, 2, kEuclide);
    EXPECT_EQ(c.cost[0][0], std::sqrt(1.0 + (4.0 - 2.0) * (4.0 - 2.0)));  // both positions valid
    EXPECT_EQ(c.cost[0][1], 2.0);                                         // data runs out after one
    EXPECT_EQ(c.cost[2][0], 4.0 - 1.0);                                   // target runs out after one
}

TEST(LocalCost, CorrelationIsMinusPositiveCorrelationOnly) {
    const std::vector<double> target{1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        std::vector<double> data;
        bool negative;
    } cases[] = {
        {"perfectly correlated", {2, 4, 6, 8}, true},
        {"anti-correlated", {8, 6, 4, 2}, false},
        {"flat window", {3, 3, 3, 3}, false},
    };
    // Data that rises with the target gives a cost of -1. Falling data gives 0, and so does a flat
    // window, which has no spread to correlate. Every cell stays within [-1, 0].
    for (const Case& k : cases) {
        // W = 2 keeps the first cells' windows inside both grids.
        const Costs c = LocalCosts(k.data, target, 2, kCorrelation);
        if (k.negative) {
            EXPECT_NEAR(c.cost[0][0], -1.0, 1e-15) << k.name;
        } else {
            EXPECT_EQ(c.cost[0][0], 0.0) << k.name;
        }
        for (int j = 0; j < 8; ++j) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_LE(c.cost[j][i], 0.0) << k.name;
                EXPECT_GE(c.cost[j][i], -1.0 - 1e-15) << k.name;
            }
        }
    }
}

TEST(LocalCost, UnknownMethodLeavesZerosAndZeroExtremes) {
    // Method 2 is neither Euclide nor correlation, so the matrix keeps its zeros and both extremes
    // stay 0.
    const Costs c = LocalCosts({1, 2, 3}, {4, 5, 6, 7}, 1, 2);
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(c.cost[j][i], 0.0);
    }
    EXPECT_EQ(c.minCost, 0.0L);
    EXPECT_EQ(c.maxCost, 0.0L);
}

TEST(LocalCost, StopsAtTheStartOfARowWhenAsked) {
    Matrix cost(5, 2);
    long double lo, hi;
    int rows = 0;
    RowEvents events;
    // startRow answers yes twice, so rows 0 and 1 are computed and cost[1][0] is |5 - 1| = 4. Row
    // 2 is refused, and the call returns false.
    events.startRow = [&] { return ++rows <= 2; };
    EXPECT_FALSE(ComputeLocalCosts({1, 2}, {5, 5, 5, 5, 5}, 1, kEuclide, cost, lo, hi, events));
    EXPECT_EQ(cost[1][0], 4.0);
    EXPECT_EQ(cost[2][0], 0.0);  // never reached
}

// The worked example: 9 target by 4 data samples, maxRunLength 3.
class SmallAlignment : public ::testing::Test {
protected:
    // CloseBand with maxRunLength 3 fills the last column with infinity except in the last target
    // row, so the path must end on the last target sample. The accumulation then fills d from that
    // closed matrix.
    void SetUp() override {
        const Costs c = LocalCosts({0, 1, 0, 1}, {0, 0, 1, 1, 0, 0, 1, 1, 1}, 1, kEuclide);
        cost = c.cost;
        CloseBand(cost, 3);
        d.Resize(9, 4);
        ASSERT_TRUE(AccumulateCosts(cost, 3, d, dLocal, minD, maxD, RowEvents{}));
    }
    Matrix cost, d;
    std::vector<double> dLocal;
    long double minD = 0, maxD = 0;
};

TEST_F(SmallAlignment, RunStartsMatchesAndFinalCost) {
    const std::vector<int32_t> starts = TraceRunStarts(d, 3, 100, false);
    // Each data sample's run starts at the given target row. The match within each run lands on
    // targets 0, 3, 5 and 8, and each of these cells has a local cost of 0.
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 2, 4, 8}));
    EXPECT_EQ(MatchWithinRuns(cost, starts), (std::vector<int32_t>{0, 3, 5, 8}));
    EXPECT_EQ(d[8][3], 3.0);
    EXPECT_EQ(dLocal.size(), 3u);
}

TEST_F(SmallAlignment, OnlyTheLastTargetSampleIsOpenInTheLastColumn) {
    for (int j = 0; j < 8; ++j) EXPECT_EQ(cost[j][3], kInf) << j;
    EXPECT_TRUE(std::isfinite(cost[8][3]));
}

TEST_F(SmallAlignment, ExtremesCoverFiniteInnerCellsOnly) {
    long double lo = kInf, hi = -kInf;
    // Only finite cells in rows and columns from 1 on count toward minD and maxD.
    for (int j = 1; j < 9; ++j) {
        for (int i = 1; i < 4; ++i) {
            if (d[j][i] < kInf) {
                lo = std::min<long double>(lo, d[j][i]);
                hi = std::max<long double>(hi, d[j][i]);
            }
        }
    }
    EXPECT_EQ(minD, lo);
    EXPECT_EQ(maxD, hi);
}

TEST(Accumulate, BoundaryRunsDownTheFirstColumnForNLocalRows) {
    Matrix cost(6, 2);
    // Column 0 holds 1 to 6 and column 1 all 1s. With maxRunLength 3, d down column 0 sums to 1, 3
    // and 6 and is infinite below that, and row 0 of column 1 is unreachable. d[3][1] compares 7,
    // 5 and 4 and keeps 4.
    for (int j = 0; j < 6; ++j) cost[j][0] = j + 1, cost[j][1] = 1;
    Matrix d(6, 2);
    std::vector<double> dLocal;
    long double lo, hi;
    ASSERT_TRUE(AccumulateCosts(cost, 3, d, dLocal, lo, hi, RowEvents{}));
    EXPECT_EQ(d[0][0], 1.0);
    EXPECT_EQ(d[1][0], 3.0);
    EXPECT_EQ(d[2][0], 6.0);
    EXPECT_EQ(d[3][0], kInf);
    EXPECT_EQ(d[0][1], kInf);
    // D[3][1]: best of D[2][0] + 1, D[1][0] + 2, D[0][0] + 3.
    EXPECT_EQ(d[3][1], 4.0);
}

TEST(TracePath, EqualPredecessorsSatisfyRuleA) {
    // Every predecessor pair is equal (all infinite), so each sample is
    // placed as soon as rule A allows: one target step per data sample.
    Matrix d(6, 4);
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 4; ++i) d[j][i] = kInf;
    }
    // With maxRunLength 2 and six rows, samples 1 to 3 take the last three rows, 3, 4 and 5, while
    // sample 0 starts at row 0.
    EXPECT_EQ(TraceRunStarts(d, 2, 100, false), (std::vector<int32_t>{0, 3, 4, 5}));
}

TEST(TracePath, WithoutRuleARunsCloseAtNLocalPlusOne) {
    // D[j-1][i-1] > D[j-1][i] everywhere: rule A never holds.
    Matrix d(12, 4);
    for (int j = 0; j < 12; ++j) {
        for (int i = 0; i < 4; ++i) d[j][i] = 10.0 - i;
    }
    // The runs close every three rows counting back from the last row: 11, 8 and 5, that is
    // maxRunLength + 1 = 3 rows apart.
    EXPECT_EQ(TraceRunStarts(d, 2, 100, false), (std::vector<int32_t>{0, 5, 8, 11}));
    // With hiatuses allowed, rule C alone closes the runs (span 1 x E = 100).
    const std::vector<int32_t> hiatus = TraceRunStarts(d, 2, 100, true);
    EXPECT_EQ(hiatus[2], 0);  // never placed before the trace reached j = 1
}

TEST(TracePath, ElasticityAtOrBelowZeroPlacesOneSamplePerStep) {
    Matrix d(10, 4);
    for (int j = 0; j < 10; ++j) {
        for (int i = 0; i < 4; ++i) d[j][i] = 10.0 - i;
    }
    for (long double e : {0.0L, -1.0L}) {
        // A zero and a negative elasticity give the same starts, with samples 1 to 3 on the last
        // three rows, 7, 8 and 9.
        EXPECT_EQ(TraceRunStarts(d, 5, e, true), (std::vector<int32_t>{0, 7, 8, 9})) << static_cast<double>(e);
    }
}

TEST(MatchWithinRuns, TiesGoToTheLaterSampleAndInfiniteRunsToTheLast) {
    Matrix cost(7, 4);
    const double rows[7][4] = {{0, 5, kInf, 9}, {0, 2, kInf, 9}, {0, 9, kInf, 9}, {0, 2, kInf, 9},
                               {0, 7, kInf, 9}, {0, 1, kInf, 9}, {0, 1, kInf, 0}};
    for (int j = 0; j < 7; ++j) {
        for (int i = 0; i < 4; ++i) cost[j][i] = rows[j][i];
    }
    // A sample's run spans from its own start to just before the next sample's start. Sample 1
    // therefore covers rows 0 to 3, sample 2 covers rows 4 and 5, and the last sample covers row
    // 6.
    const std::vector<int32_t> matched = MatchWithinRuns(cost, {0, 0, 4, 6});
    EXPECT_EQ(matched[1], 3);  // 2 at rows 1 and 3: the later
    EXPECT_EQ(matched[2], 5);  // all infinite: the last of the run
    EXPECT_EQ(matched[3], 6);
}

TEST(ResultAssembly, ColourScalesFollowTheExtremes) {
    WorkingState state;
    state.targetGridCount = 30;
    state.gridCount = 10;
    state.minCost = -0.8L;
    state.maxCost = 0;
    state.minAccumulated = 10;
    state.maxAccumulated = 110;
    testing::RecordingView view;
    // The cost scale runs blue, red and yellow from minCost -0.8 through the middle, -0.4, to
    // maxCost 0. Between 10 and 110, the accumulated scale adds 20, a tenth of the span of 100
    // above the minimum, and 60, the middle of that span.
    ShowCostScale(state, view);
    ShowAccumulatedCostScale(state, view);
    const auto& cost = view.ColorScale(ColorMapId::CostMap);
    ASSERT_EQ(cost.size(), 3u);
    EXPECT_DOUBLE_EQ(cost[0].value, -0.8);
    EXPECT_DOUBLE_EQ(cost[1].value, -0.4);
    EXPECT_EQ(cost[2].value, 0.0);
    EXPECT_EQ(cost[0].colour, kBlue);
    EXPECT_EQ(cost[1].colour, kRed);
    EXPECT_EQ(cost[2].colour, kYellow);
    const auto& acc = view.ColorScale(ColorMapId::AccumulatedCostMap);
    ASSERT_EQ(acc.size(), 4u);
    EXPECT_EQ(acc[0].value, 10.0);
    EXPECT_EQ(acc[1].value, 20.0);
    EXPECT_EQ(acc[2].value, 60.0);
    EXPECT_EQ(acc[3].value, 110.0);
    EXPECT_EQ(acc[1].colour, kWhite);
    // The map's extent ends at the last target index, 29, and the last data index, 9.
    const testing::Extent extent = view.ColorMapExtent(ColorMapId::AccumulatedCostMap);
    EXPECT_EQ(extent.xMax, 29.0);
    EXPECT_EQ(extent.yMax, 9.0);
}

TEST(ResultAssembly, SedimentationRateIsDepthPerTimeAtTheEarlierPoint) {
    WorkingState state;
    state.gridCount = 3;
    state.gridDepths = {0.0, 0.5, 1.0};
    state.gridTimes = {9.0, 10.0, 10.25};
    testing::RecordingView view;
    // Each rate is the depth step over the time step, placed at the earlier time: 0.5 / 1 = 0.5 at
    // time 9 and 0.5 / 0.25 = 2 at time 10. Three samples give two points.
    PlotSedimentationRate(state, view);
    const auto& points = view.SeriesPoints(SeriesId::SedimentationRate);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], std::make_pair(9.0, 0.5));
    EXPECT_EQ(points[1], std::make_pair(10.0, 2.0));
}

}  // namespace
}  // namespace lumbo
