// Where a time model's ages go backwards down-core.
#include <gtest/gtest.h>

#include "core/age_order.h"

namespace lumbo {
namespace {

TEST(AgeOrder, NamesTheFirstPairWhoseAgeDecreasesAndCountsTheOthers) {
    struct Case {
        std::vector<double> depths, ages;
        const char* warning;
    } cases[] = {
        {{0, 1, 2}, {0, 5, 9}, ""},
        {{0, 1, 2}, {0, 5, 5}, ""},  // an equal age is a refusal of its own, not a decrease
        {{}, {}, ""},
        {{0, 1, 2}, {0, 5, 3}, "The ages decrease between tie points 2 and 3 (age 5 at depth 1, age 3 at depth 2)"},
        {{0, 1.5, 2, 3, 4}, {9, 7, 8, 6, 5},
         "The ages decrease between tie points 1 and 2 (age 9 at depth 0, age 7 at depth 1.5) and between 2 more pairs"},
        {{0, 1, 2, 3}, {3, 2, 4, 5}, "The ages decrease between tie points 1 and 2 (age 3 at depth 0, age 2 at depth 1)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecreasingAgesWarning(c.depths, c.ages), c.warning);
    }
}

}  // namespace
}  // namespace lumbo
