// Tie points pasted as text, and merged into a time model.
#include "core/tie_point_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"

namespace lumbo {
namespace {

// Each case pairs pasted text with the two vectors it must give, the first fields of the lines and
// then the second fields. Tabs, semicolons, commas, spaces and colons all separate fields, and
// anything after the second field is dropped, as "x" and "extra" are.
TEST(TiePointText, ReadsTheFieldsATimeModelFileMayHold) {
    struct Case {
        const char* text;
        TiePoints points;
    };
    const Case cases[] = {
        {"1.5\t20\n3\t40\n", {{1.5, 3}, {20, 40}}},             // a spreadsheet's columns
        {"3;40;x\r\n1.5, 20 extra\r\n", {{3, 1.5}, {40, 20}}},  // kept in the order given
        {"\n  7 : 70\n\n", {{7}, {70}}},                        // empty lines skipped
        {"-2e1 1E2", {{-20}, {100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseTiePoints(c.text), c.points);
    }
}

TEST(TiePointText, RefusesALineWithoutTwoNumbers) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"depth age\n1 2\n", "line 1, \"depth age\""},
        {"1 2\n3\n", "line 2, \"3\""},
        {"1 2\n3 1,5\n", ""},  // "1,5" is two fields: 3 and 1
        {"1 2\n3 nan\n", "line 2"},
        {"", "no tie point"},
        {"\n\n", "no tie point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (*c.mentions == '\0') {
            EXPECT_EQ(ParseTiePoints(c.text), (TiePoints{{1, 3}, {2, 1}}));
            continue;
        }
        try {
            ParseTiePoints(c.text);
            ADD_FAILURE() << "not refused";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(TiePointText, MergedTiePointsGoByDepthAndUpdateAnAgeAtATakenDepth) {
    const TiePoints points{{0, 4, 10}, {0, 40, 100}};
    // Depths 2 and 12 are new and go in at their place by depth; depth 4 is already taken, so its
    // age changes from 40 to 44 and no second point at 4 appears.
    EXPECT_EQ(WithTiePointsMerged(points, {{12, 2, 4}, {120, 20, 44}}),
              (TiePoints{{0, 2, 4, 10, 12}, {0, 20, 44, 100, 120}}));
    // Both points at depth 1 are kept, with ages 10 and 11 in the order they were given, so
    // sorting does not drop duplicates.
    EXPECT_EQ(SortedByDepth({{3, 1, 2, 1}, {30, 10, 20, 11}}), (TiePoints{{1, 1, 2, 3}, {10, 11, 20, 30}}));
}

}  // namespace
}  // namespace lumbo
