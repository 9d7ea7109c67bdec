// The result rows read both ways: the age at a depth, the depths at an age.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quality/age_depth_lookup.h"

namespace lumbo {
namespace {

// Rows at 0, 1, 2, 3, 4 m aged 0, 10, 10 (a hiatus), 30, 40.
WorkingState Rows() {
    WorkingState state;
    const double depths[] = {0, 1, 2, 3, 4}, ages[] = {0, 10, 10, 30, 40};
    state.dataCount = 5;
    state.result.Resize(5, 4);
    for (int r = 0; r < 5; ++r) {
        state.result[r][0] = depths[r];
        state.result[r][1] = ages[r];
    }
    return state;
}

TEST(AgeDepthLookup, AgeAtDepthBetweenRowsAndNoneOutside) {
    const WorkingState state = Rows();
    const struct {
        double depth, age;
    } table[] = {{0, 0}, {0.5, 5}, {1, 10}, {1.5, 10}, {2.5, 20}, {4, 40}};
    for (const auto& t : table) EXPECT_DOUBLE_EQ(AgeAtDepth(state, t.depth), t.age) << t.depth;
    EXPECT_TRUE(std::isnan(AgeAtDepth(state, -0.1)));
    EXPECT_TRUE(std::isnan(AgeAtDepth(state, 4.1)));
    EXPECT_TRUE(std::isnan(AgeAtDepth(WorkingState(), 1)));
}

TEST(AgeDepthLookup, DepthsAtAgeGiveBothEndsOfAHiatusAndNoneOutside) {
    const WorkingState state = Rows();
    EXPECT_EQ(DepthsAtAge(state, 5), (std::vector<double>{0.5}));
    EXPECT_EQ(DepthsAtAge(state, 10), (std::vector<double>{1, 2}));
    EXPECT_EQ(DepthsAtAge(state, 20), (std::vector<double>{2.5}));
    EXPECT_EQ(DepthsAtAge(state, 30), (std::vector<double>{3}));  // a row's own age once
    EXPECT_TRUE(DepthsAtAge(state, 41).empty());
    EXPECT_TRUE(DepthsAtAge(state, -1).empty());
}

}  // namespace
}  // namespace lumbo
