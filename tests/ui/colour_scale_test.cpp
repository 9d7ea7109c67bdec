// Colour scales and the matrix value handlers of the two colour maps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/colour_scale.h"

namespace lumbo {
namespace {

TEST(ColourScale, CostAndAccumulatedScalesInterpolateBetweenTheirPoints) {
    ColourScale cost;
    cost.Append(2, kBlue);
    cost.Append(6, kRed);
    cost.Append(10, kYellow);
    EXPECT_EQ(cost.ColourAt(2), kBlue);
    EXPECT_EQ(cost.ColourAt(6), kRed);
    EXPECT_EQ(cost.ColourAt(4), (Rgb{128, 0, 128}));
    EXPECT_EQ(cost.ColourAt(-5), kBlue);
    EXPECT_EQ(cost.ColourAt(std::numeric_limits<double>::infinity()), kYellow);

    ColourScale accumulated;
    accumulated.Append(0, kBlue);
    accumulated.Append(10, kWhite);
    accumulated.Append(50, kRed);
    accumulated.Append(100, kYellow);
    EXPECT_EQ(accumulated.ColourAt(30), (Rgb{255, 128, 128}));  // halfway from white to red
    EXPECT_EQ(accumulated.ColourAt(10), kWhite);
}

TEST(ColourScale, EqualPointsGiveTheEarlierColour) {
    ColourScale flat;  // all costs equal: three points on one value
    flat.Append(0, kBlue);
    flat.Append(0, kRed);
    flat.Append(0, kYellow);
    EXPECT_EQ(flat.ColourAt(0), kBlue);
    EXPECT_EQ(flat.ColourAt(1), kYellow);
}

TEST(MatrixCellAt, RoundsHalfUpAndClampsToTheGrid) {
    Matrix cost(5, 3);
    for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 3; ++i) cost[j][i] = 10 * j + i;
    }
    EXPECT_EQ(MatrixCellAt(cost, 5, 3, -0.4, 0.49), 0.0);
    EXPECT_EQ(MatrixCellAt(cost, 5, 3, 2.5, 0), 30.0);
    EXPECT_EQ(MatrixCellAt(cost, 5, 3, 99, 99), 42.0);
    // Counts larger than the matrix (after moving to a longer sub-model) never
    // index past it; a count of 0 gives index 0.
    EXPECT_EQ(MatrixCellAt(cost, 50, 30, 7, 7), 42.0);
    EXPECT_EQ(MatrixCellAt(cost, 0, 0, 3, 2), 0.0);
    EXPECT_TRUE(std::isnan(MatrixCellAt(Matrix(), 5, 3, 1, 1)));
}

}  // namespace
}  // namespace lumbo
