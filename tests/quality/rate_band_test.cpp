// Rates from the tie points: each sub-model's band from its own mean rate.
#include <gtest/gtest.h>

#include <cmath>

#include "core/errors.h"
#include "core/navigation.h"
#include "core/numbers.h"
#include "quality/rate_band.h"
#include "support/fixtures.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::SeriesText;

// Sub-model 1: 3 m over 100 kyr (0.03); sub-model 2: 7 m over 50 (0.14);
// the whole model 0.0666...
class RateBandTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.Load(SeriesText(101, 0, 0.1, [](double x) { return std::sin(x); }),
               SeriesText(151, 0, 1, [](double t) { return std::cos(t / 3); }), "0 0\n3 100\n10 150\n");
    }
    LoadedState s;
};

TEST_F(RateBandTest, EverySubModelFromItsOwnMeanRoundedToFourDecimals) {
    SetRateBand(s.state, s.view, {0.5, 2, false});
    EXPECT_EQ(s.state.subModelSettings[0].minRate, RoundTo4(0.015));
    EXPECT_EQ(s.state.subModelSettings[0].maxRate, RoundTo4(0.06));
    EXPECT_EQ(s.state.subModelSettings[1].minRate, RoundTo4(0.07));
    EXPECT_EQ(s.state.subModelSettings[1].maxRate, RoundTo4(0.28));
    // Sub-model 1 is current: its rates are what the next run reads.
    EXPECT_EQ(s.view.Text(Control::MinRate), "0.015");
    EXPECT_EQ(s.view.Text(Control::MaxRate), "0.06");
    // The other settings stay.
    EXPECT_EQ(s.state.subModelSettings[1].elasticity, 100);
}

TEST_F(RateBandTest, WholeModelMeanAndASingleSubModel) {
    const SubModelSettings before = s.state.subModelSettings[0];
    SetRateBand(s.state, s.view, {0.5, 2, true}, 2);
    EXPECT_EQ(s.state.subModelSettings[0], before);
    EXPECT_EQ(s.state.subModelSettings[1].minRate, RoundTo4(0.5 * (10.0 / 150)));
    EXPECT_EQ(s.state.subModelSettings[1].maxRate, RoundTo4(2 * (10.0 / 150)));
    EXPECT_EQ(s.view.Text(Control::MinRate), "0.0133");  // unchanged: sub-model 1 is current
    ASSERT_TRUE(SelectSubModel(s.state, s.view, 2));
    EXPECT_EQ(s.view.Text(Control::MaxRate), "0.1333");
}

TEST_F(RateBandTest, RefusesABandThatIsNotOneAndChangesNothing) {
    const auto before = s.state.subModelSettings;
    for (RateBand band : {RateBand{0, 2, false}, RateBand{2, 2, false}, RateBand{3, 2, false}, RateBand{-1, 2, false}}) {
        EXPECT_THROW(SetRateBand(s.state, s.view, band), LumboError);
    }
    EXPECT_THROW(SetRateBand(s.state, s.view, {0.5, 2, false}, 3), LumboError);
    EXPECT_EQ(s.state.subModelSettings, before);
}

}  // namespace
}  // namespace lumbo
