// The grid text of a sweep: what it accepts, what it refuses, what it expands to.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "quality/sweep_grid.h"

namespace lumbo {
namespace {

TEST(SweepGrid, KeysLeftOutTakeThePlainRunsValues) {
    const SweepGrid g = ParseGrid("window=5");
    ASSERT_EQ(g.bands.size(), 1u);
    EXPECT_FALSE(g.bands[0].has_value());
    EXPECT_EQ(g.windows, std::vector<int32_t>{5});
    EXPECT_EQ(g.methods, std::vector<int32_t>{0});
    EXPECT_EQ(g.elasticities, std::vector<double>{100});
    EXPECT_EQ(g.hiatuses, std::vector<bool>{false});
    EXPECT_EQ(ExpandGrid(ParseGrid("")).size(), 1u);
}

TEST(SweepGrid, BandsOwnWholeAndDefault) {
    const SweepGrid g = ParseGrid(" band = 0.5-2, whole:0.25-4 ,default,own:0.1-3 ; hiatuses=on,off");
    ASSERT_EQ(g.bands.size(), 4u);
    EXPECT_EQ(g.bands[0]->lo, 0.5);
    EXPECT_EQ(g.bands[0]->hi, 2);
    EXPECT_FALSE(g.bands[0]->wholeModel);
    EXPECT_TRUE(g.bands[1]->wholeModel);
    EXPECT_EQ(g.bands[1]->hi, 4);
    EXPECT_FALSE(g.bands[2].has_value());
    EXPECT_EQ(g.bands[3]->lo, 0.1);
    EXPECT_EQ(g.hiatuses, (std::vector<bool>{true, false}));
}

TEST(SweepGrid, RefusesWhatItCannotRead) {
    for (const char* text : {"band=2-1", "band=0-2", "band=0.5", "band=a-b", "window=-1", "window=1.5",
                             "method=dtw", "elasticity=x", "hiatuses=yes", "colour=red", "window", "window=",
                             "window=1,,2", "window=1;window=2"}) {
        EXPECT_THROW(ParseGrid(text), LumboError) << text;
    }
}

TEST(SweepGrid, ExpandsEveryCombinationButCorrelationWithWindowOne) {
    int32_t leftOut = -1;
    const auto settings = ExpandGrid(DefaultGrid(), &leftOut);
    EXPECT_EQ(settings.size(), 60u);  // 3 bands x (3 Euclide + 2 Correlation windows) x 2 x 2
    EXPECT_EQ(leftOut, 12);
    for (const SettingsOverrides& s : settings) EXPECT_FALSE(*s.method == 1 && *s.window == 1);
    EXPECT_EQ(*settings.front().elasticity, 5);
    EXPECT_EQ(*settings.front().hiatuses, false);
    EXPECT_EQ(*settings[1].hiatuses, true);
}

}  // namespace
}  // namespace lumbo
