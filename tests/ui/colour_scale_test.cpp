// Colour scales of the two colour maps.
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

}  // namespace
}  // namespace lumbo
