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
                             "window=1,,2", "window=1;window=2",
                             // Numbers no double holds, as the settings fields refuse them.
                             "elasticity=1e400", "band=0.5-1e400", "band=1e-400-2"}) {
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

    // Nothing but left-out combinations, two million of them: nothing made,
    // each counted.
    std::string bands, elasticities;
    for (int k = 1; k <= 1000; ++k) {
        bands += (k > 1 ? ",1-" : "1-") + std::to_string(k + 1);
        elasticities += (k > 1 ? "," : "") + std::to_string(k);
    }
    const SweepGrid none =
        ParseGrid("band=" + bands + ";elasticity=" + elasticities + ";window=1;method=correlation;hiatuses=off,on");
    EXPECT_EQ(CountGrid(none).settings, 0u);
    EXPECT_EQ(CountGrid(none).leftOut, 2000000u);
    EXPECT_TRUE(ExpandGrid(none, &leftOut).empty());
    EXPECT_EQ(leftOut, 2000000);
}

// LO-HI splits at the "-" that ends LO, so exponents stay with their numbers.
TEST(SweepGrid, BandsTakeExponents) {
    const SweepGrid g = ParseGrid("band=1e-5-2e-5,whole:1E-1-1e+1,2.5e-1-4");
    ASSERT_EQ(g.bands.size(), 3u);
    EXPECT_EQ(g.bands[0]->lo, 1e-5);
    EXPECT_EQ(g.bands[0]->hi, 2e-5);
    EXPECT_TRUE(g.bands[1]->wholeModel);
    EXPECT_EQ(g.bands[1]->lo, 0.1);
    EXPECT_EQ(g.bands[1]->hi, 10);
    EXPECT_EQ(g.bands[2]->lo, 0.25);
    EXPECT_EQ(g.bands[2]->hi, 4);
}

// A value given twice would weigh twice in the median and the spread: it is
// run once, and named.
TEST(SweepGrid, ValuesGivenTwiceRunOnce) {
    const SweepGrid g =
        ParseGrid("band=0.5-2,own:0.5-2,default,default;window=5,1,5;elasticity=100,1e2,100.0000000000000001;"
                  "method=euclide,Euclide;hiatuses=on,on");
    EXPECT_EQ(g.bands.size(), 2u);
    EXPECT_EQ(g.windows, (std::vector<int32_t>{5, 1}));
    EXPECT_EQ(g.elasticities, std::vector<double>{100});
    EXPECT_EQ(g.methods, std::vector<int32_t>{0});
    EXPECT_EQ(g.hiatuses, std::vector<bool>{true});
    EXPECT_EQ(g.merged, (std::vector<std::string>{"band 0.5-2", "band default", "window 5", "elasticity 100",
                                                  "method euclide", "hiatuses on"}));
    EXPECT_EQ(ExpandGrid(g).size(), 4u);
    EXPECT_TRUE(ParseGrid(kDefaultGridText).merged.empty());
}

// A grid is counted, never made, before it is refused: a few kilobytes of
// text can ask for a billion settings.
TEST(SweepGrid, AGridBeyondTheLimitIsRefusedWithItsCountBeforeAnySettingIsMade) {
    std::string windows, elasticities, bands;
    for (int k = 1; k <= 1000; ++k) {
        windows += (k > 1 ? "," : "") + std::to_string(k + 1);
        elasticities += (k > 1 ? "," : "") + std::to_string(k);
        bands += (k > 1 ? ",1-" : "1-") + std::to_string(k + 1);
    }
    const SweepGrid g = ParseGrid("window=" + windows + ";elasticity=" + elasticities + ";band=" + bands +
                                  ";method=euclide,correlation");
    const GridCount count = CountGrid(g);
    EXPECT_EQ(count.settings, 2000000000u);  // no window 1 for correlation to leave out
    EXPECT_EQ(count.leftOut, 0u);
    try {
        RefuseOversizedGrid(g, kDefaultMaxSettings);
        ADD_FAILURE() << "not refused";
    } catch (const LumboError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "The grid has 2000000000 settings (1000 bands x 1000 windows x 2 methods x 1000 elasticities x 1 "
                  "hiatus choice), more than the 10000 a sweep runs at most");
    }
    EXPECT_NO_THROW(RefuseOversizedGrid(g, 2000000000u));
    EXPECT_EQ(CountGrid(DefaultGrid()).settings, 60u);
    EXPECT_EQ(CountGrid(DefaultGrid()).leftOut, 12u);
    EXPECT_NO_THROW(RefuseOversizedGrid(DefaultGrid(), kDefaultMaxSettings));
}

}  // namespace
}  // namespace lumbo
