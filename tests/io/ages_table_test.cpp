// Ages at a user's depths: linear between the model's rows, the rate as a
// step between them, NaN outside, intervals interpolated alike, and the CSV.
#include "io/ages_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kInf = std::numeric_limits<double>::infinity();

TEST(AgesTable, InterpolatesAgesAndStepsRatesBetweenRows) {
    const std::vector<double> depths = {1, 2, 4, 5};
    const std::vector<double> ages = {10, 20, 30, 30};  // 4 to 5 m share one age: a hiatus-like pile-up
    struct {
        double at, age, rate;
    } cases[] = {
        {1, 10, 0.1},    {1.5, 15, 0.1}, {2, 20, 0.2},  // a row's own age; the rate of the step after it
        {3, 25, 0.2},    {4, 30, kInf},  {4.5, 30, kInf},
        {5, 30, kInf},                                  // the last row takes the step before it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_DOUBLE_EQ(lumbo::InterpolateAt(depths, ages, c.at), c.age);
        EXPECT_EQ(lumbo::StepRateAt(depths, ages, c.at), c.rate);
    }
    for (double outside : {0.99, 5.01, std::nan("")}) {
        EXPECT_TRUE(std::isnan(lumbo::InterpolateAt(depths, ages, outside)));
        EXPECT_TRUE(std::isnan(lumbo::StepRateAt(depths, ages, outside)));
    }
}

TEST(AgesTable, WritesTheDepthsInTheirOrderWithIntervalsAndCommentLines) {
    lumbo::DepthIndexedColumns spread;
    spread.source = "spread";
    spread.depths = {1, 3};
    spread.names = {"lo", "hi"};
    spread.columns = {{9, 19}, {11, 31}};
    const lumbo::AgesAtDepths table =
        lumbo::ComputeAgesAtDepths({0, 2, 4}, {0, 10, 30}, {3, 0.5, 3, 7}, {spread});
    EXPECT_EQ(table.outsideModel, 1u);
    EXPECT_EQ(table.outsideColumns, std::vector<size_t>{2});
    EXPECT_EQ(lumbo::FormatAgesCsv({"made by a test", "second"}, table),
              "# made by a test\n# second\n"
              "depth,age,rate,lo,hi\n"
              "3,20,0.1,19,31\n"
              "0.5,2.5,0.2,NaN,NaN\n"
              "3,20,0.1,19,31\n"
              "7,NaN,NaN,NaN,NaN\n");
}

TEST(AgesTable, NamesTheFirstDepthsOutOfOrder) {
    EXPECT_EQ(lumbo::DepthsOutOfOrder({1, 2, 2, 3}, {5, 6, 7, 8}), "lines 6 and 7 hold 2 and 2: the depths must increase");
    EXPECT_EQ(lumbo::DepthsOutOfOrder({1, 2}, {1, 2}), "");
}

}  // namespace
