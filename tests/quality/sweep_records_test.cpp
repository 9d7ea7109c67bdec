// The settings records a sweep's setting stands for, as "Apply to all
// sub-models" stores them.
#include <gtest/gtest.h>

#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "quality/model_snapshot.h"
#include "quality/sweep_records.h"
#include "support/fixtures.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::SeriesText;

// Sub-model 1: 3 m over 100 kyr (0.03); sub-model 2: 7 m over 50 (0.14);
// the whole model 0.0666...
TEST(SweepRecords, TheSettingsBandAndFieldsOverTheModelsOwnRecords) {
    LoadedState s;
    s.Load(SeriesText(101, 0, 0.1, [](double x) { return std::sin(x); }),
           SeriesText(151, 0, 1, [](double t) { return std::cos(t / 3); }), "0 0\n3 100\n10 150\n");
    s.state.subModelSettings[1].elasticity = 7;  // a record of its own
    const ModelSnapshot snapshot = TakeSnapshot(s.state, s.view);

    struct Case {
        const char* what;
        SettingsOverrides setting;
        double min1, max1, min2, max2;
    };
    SettingsOverrides own, whole, plain, rates;
    own.band = RateBand{0.5, 2, false};
    own.window = 5;
    own.method = 1;
    whole.band = RateBand{0.5, 2, true};
    plain.window = 3;
    rates.minRate = 0.01;
    rates.maxRate = 0.5;
    rates.band = RateBand{0.5, 2, false};  // fixed rates over a band
    const SubModelSettings& r1 = snapshot.state.subModelSettings[0];
    const SubModelSettings& r2 = snapshot.state.subModelSettings[1];
    for (const Case& c : {Case{"own band", own, RoundTo4(0.015), RoundTo4(0.06), RoundTo4(0.07), RoundTo4(0.28)},
                          Case{"whole band", whole, RoundTo4(0.5 / 15), RoundTo4(2 / 15.0), RoundTo4(0.5 / 15),
                               RoundTo4(2 / 15.0)},
                          Case{"window alone", plain, r1.minRate, r1.maxRate, r2.minRate, r2.maxRate},
                          Case{"rates", rates, 0.01, 0.5, 0.01, 0.5}}) {
        const std::vector<SubModelSettings> records = SweepSettingRecords(snapshot, c.setting);
        ASSERT_EQ(records.size(), 2u) << c.what;
        EXPECT_EQ(records[0].minRate, c.min1) << c.what;
        EXPECT_EQ(records[0].maxRate, c.max1) << c.what;
        EXPECT_EQ(records[1].minRate, c.min2) << c.what;
        EXPECT_EQ(records[1].maxRate, c.max2) << c.what;
        EXPECT_EQ(records[0].windowLength, c.setting.window.value_or(r1.windowLength)) << c.what;
        EXPECT_EQ(records[1].costMethod, c.setting.method.value_or(r2.costMethod)) << c.what;
        // What the setting leaves unset stays each sub-model's own.
        EXPECT_EQ(records[0].elasticity, r1.elasticity) << c.what;
        EXPECT_EQ(records[1].elasticity, 7) << c.what;
        EXPECT_EQ(records[1].allowHiatuses, r2.allowHiatuses) << c.what;
    }

    // A band that cannot be set is refused.
    SettingsOverrides wrong;
    wrong.band = RateBand{2, 1, false};
    EXPECT_THROW(SweepSettingRecords(snapshot, wrong), LumboError);
}

}  // namespace
}  // namespace lumbo
