// Editing the tie points: the loader's checks, what loading gives to the
// sub-models an edit touches, and what the untouched ones keep.
#include "core/tie_point_edit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/navigation.h"
#include "core/numbers.h"
#include "core_fixture.h"

namespace lumbo_core_test {
namespace {

using lumbo::ApplyTiePoints;
using lumbo::ChartId;
using lumbo::Control;
using lumbo::InputError;
using lumbo::SeriesId;
using lumbo::SubModelSettings;
using lumbo::TiePoints;
using lumbo::WorkingState;

std::vector<double> ResultCells(const WorkingState& s) {
    // Flattens the result row by row over Rows() * Cols() cells, so two states compare whole,
    // shape included.
    return std::vector<double>(s.result.Data(), s.result.Data() + size_t(s.result.Rows()) * s.result.Cols());
}

class TiePointEditTest : public CoreFixture {
protected:
    // Data at 0, 0.5 ... 12; tie points (0,0) (1,10) (4,40) (10,100).
    void SetUp() override {
        LoadStandardSeries();
        LoadFourTiePoints();
    }

    // What a run of sub-model k would leave: its own settings record and
    // times in its rows that no linear mapping gives.
    void MarkAsRun(int k, double tag) {
        // Writes a record that no load gives. In rows inside sub-model k's depth range, ends
        // included, it also sets time tag*1000+r and target -tag-r. A row on a shared tie depth
        // lies in both neighbours' ranges and keeps the marks of whichever k was marked last.
        SubModelSettings& record = state.subModelSettings[k - 1];
        record.minRate = 0.01 * tag;
        record.maxRate = tag;
        record.windowLength = 10 + k;
        record.allowHiatuses = true;
        record.costMethod = 1;
        record.elasticity = tag + 0.5;
        for (int r = 0; r < state.dataCount; ++r) {
            if (state.tieDepths[k - 1] <= state.dataDepths[r] && state.dataDepths[r] <= state.tieDepths[k]) {
                state.result[r][1] = tag * 1000 + r;
                state.result[r][3] = -tag - r;
            }
        }
    }

    // The working state that loading `points` from a file gives, from the
    // state as it is now.
    WorkingState Loaded(const TiePoints& points) {
        // The load runs on a copy with a scratch view, so the real state and view stay as they
        // are. The scratch view starts with the same interval text as the real one.
        WorkingState loaded = state;
        lumbo::testing::RecordingView scratch;
        scratch.SetText(Control::DataInterval, view.Text(Control::DataInterval));
        // EXPECT, not ASSERT, because a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(
            lumbo::ReadTimeModel(loaded, scratch, dir.Write(NextName("loaded"), Columns(points.depths, points.ages))));
        return loaded;
    }

    SubModelSettings Defaults() const {
        // A default record with the state's current rate bounds filled in.
        SubModelSettings record;
        record.minRate = static_cast<double>(state.minRate);
        record.maxRate = static_cast<double>(state.maxRate);
        return record;
    }
};

TEST_F(TiePointEditTest, RefusesWhatTheLoaderRefusesAndThenChangesNothing) {
    // Sub-model 2 is current and marked as run, so a refusal that moved the current index or
    // touched records or rows would show.
    ASSERT_TRUE(lumbo::SelectSubModel(state, view, 2));
    MarkAsRun(2, 7);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        TiePoints points;
        const char* refusal;  // nullptr: accepted
    };
    // Ages need not increase: "ages that go back" is accepted. Only equal neighbouring ages, equal
    // first and last ages, and an age that is not a number are refused.
    const Case cases[] = {
        {"no tie point", {{}, {}}, "at least two tie points"},
        {"one tie point", {{5}, {50}}, "at least two tie points"},
        {"repeated depth", {{0, 5, 5}, {0, 50, 60}}, "tie points 2 and 3 would be at 5 and 5"},
        {"decreasing depth", {{0, 5, 4}, {0, 50, 60}}, "must increase"},
        {"same age twice in a row", {{0, 5, 10}, {0, 50, 50}}, "Tie points 2 and 3 would share the age 50"},
        {"first and last at the same age", {{0, 5, 10}, {0, 50, 0}}, "first and the last"},
        {"an age that is not a number", {{0, 5, 10}, {0, nan, 100}}, "Tie point 2"},
        {"ages that go back", {{0, 5, 10}, {0, 60, 50}}, nullptr},
        {"two tie points", {{0, 10}, {0, 100}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loader takes the same list as a file, on a copy.
        WorkingState copy = state;
        lumbo::testing::RecordingView scratch;
        bool loaderTakesIt = false;
        try {
            // The loader runs on a copy with its own view, so the real state is left for
            // ApplyTiePoints. A throw counts as a refusal, the same as a false return.
            loaderTakesIt = lumbo::ReadTimeModel(copy, scratch,
                                                 dir.Write(NextName("case"), Columns(c.points.depths, c.points.ages)));
        } catch (const InputError&) {
        }
        EXPECT_EQ(loaderTakesIt, c.refusal == nullptr);
        // TiePointProblem returns empty text exactly for the lists the loader accepts, checked
        // case by case.
        EXPECT_EQ(lumbo::TiePointProblem(c.points).empty(), c.refusal == nullptr);
        // Accepted lists stop here. Refused ones go on to show that ApplyTiePoints throws and
        // changes nothing.
        if (!c.refusal) continue;

        const WorkingState before = state;
        const Points drawn = SeriesOf(SeriesId::AgeDepthPoints), rates = SeriesOf(SeriesId::SedimentationRate);
        view.messages.clear();
        try {
            // ApplyTiePoints refuses by throwing InputError with wording that contains the same
            // text as the check. Tie points, records, result, grid, rates, plotted series and
            // messages stay as before.
            ApplyTiePoints(state, view, c.points);
            ADD_FAILURE() << "not refused";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
        EXPECT_EQ(state.tieDepths, before.tieDepths);
        EXPECT_EQ(state.tieTimes, before.tieTimes);
        EXPECT_EQ(state.tiePointCount, before.tiePointCount);
        EXPECT_EQ(state.currentSubModel, 2);
        EXPECT_EQ(state.subModelSettings, before.subModelSettings);
        EXPECT_EQ(ResultCells(state), ResultCells(before));
        EXPECT_EQ(state.gridDepths, before.gridDepths);
        EXPECT_EQ(state.minRate, before.minRate);
        EXPECT_EQ(SeriesOf(SeriesId::AgeDepthPoints), drawn);
        EXPECT_EQ(SeriesOf(SeriesId::SedimentationRate), rates);
        EXPECT_TRUE(view.messages.empty());
    }
}

TEST_F(TiePointEditTest, NeedsDataAndTarget) {
    // A fresh state with only data loaded: ApplyTiePoints returns applied false with one message
    // instead of throwing, and creates no tie points or rows.
    state = WorkingState{};
    lumbo::InitialiseWorkingState(state);
    ASSERT_TRUE(LoadData(dataT, dataV));
    view.messages.clear();
    const auto outcome = ApplyTiePoints(state, view, {{0, 10}, {0, 100}});
    EXPECT_FALSE(outcome.applied);
    EXPECT_EQ(view.messages, std::vector<std::string>{"Import Data and Target first!"});
    EXPECT_TRUE(state.tieDepths.empty());
    EXPECT_EQ(state.result.Rows(), 0);
}

TEST_F(TiePointEditTest, EditThatSharesNoSubModelGivesWhatLoadingGives) {
    // None of the new intervals [0.5, 3], [3, 7.25] and [7.25, 11] matches an old one. All three
    // sub-models are therefore reset, and the outcome must equal loading the list from a file.
    const TiePoints next{{0.5, 3, 7.25, 11}, {4, 31, 66, 115}};
    for (bool fromNothing : {true, false}) {
        SCOPED_TRACE(fromNothing ? "no time model loaded" : "over another time model");
        // The first pass clears the time model, so the edit starts from nothing. The second loads
        // the four tie points and marks sub-models 1 and 2 as run; none of those marks may
        // survive.
        if (fromNothing) {
            state.tieDepths.clear();
            state.tieTimes.clear();
            state.tiePointCount = 0;
            state.subModelSettings.clear();
            state.result.Clear();
        } else {
            LoadFourTiePoints();
            MarkAsRun(1, 3);
            MarkAsRun(2, 4);
            view.SetText(Control::MinRate, "0.3");  // typed for sub-model 1, whose middle lies in the new first one
        }
        // The expected state is taken before the edit, from the same starting state.
        const WorkingState loaded = Loaded(next);

        const auto outcome = ApplyTiePoints(state, view, next);

        EXPECT_TRUE(outcome.applied);
        EXPECT_EQ(outcome.reset, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(state.tieDepths, loaded.tieDepths);
        EXPECT_EQ(state.tieTimes, loaded.tieTimes);
        EXPECT_EQ(state.tiePointCount, 4);
        EXPECT_EQ(state.subModelSettings, loaded.subModelSettings);
        EXPECT_EQ(ResultCells(state), ResultCells(loaded));
        EXPECT_EQ(state.minRate, loaded.minRate);
        EXPECT_EQ(state.maxRate, loaded.maxRate);
        EXPECT_EQ(state.currentSubModel, 1);
        EXPECT_EQ(state.gridDepths, loaded.gridDepths);
        EXPECT_EQ(state.gridData, loaded.gridData);
        // The rate edits show the loaded rates, so the typed 0.3 is overwritten.
        EXPECT_EQ(view.Text(Control::MinRate), lumbo::FormatGeneral(loaded.minRate));
        EXPECT_EQ(view.Text(Control::MaxRate), lumbo::FormatGeneral(loaded.maxRate));
        EXPECT_EQ(view.Text(Control::SubModelCount), "3");

        // These are the end points of the current sub-model 1.
        EXPECT_EQ(SeriesOf(SeriesId::SubModelTiePoints), (Points{{0.5, 4}, {3, 31}}));
        // Each rate is depth over age for one sub-model: (3 - 0.5) / (31 - 4), (7.25 - 3) / (66 -
        // 31) and (11 - 7.25) / (115 - 66). The series draws each as a flat step from its start
        // age to its end age.
        const double r1 = 2.5 / 27, r2 = 4.25 / 35, r3 = 3.75 / 49;
        EXPECT_EQ(SeriesOf(SeriesId::SedimentationRate),
                  (Points{{4, r1}, {31, r1}, {31, r2}, {66, r2}, {66, r3}, {115, r3}}));
        Points mapping, onTarget;
        // The age-depth series plots depth against each row's time. The data-on-target series
        // plots that time against the data value.
        for (int r = 0; r < state.dataCount; ++r) {
            mapping.emplace_back(state.dataDepths[r], state.result[r][1]);
            onTarget.emplace_back(state.result[r][1], state.dataValues[r]);
        }
        EXPECT_EQ(SeriesOf(SeriesId::AgeDepthPoints), mapping);
        EXPECT_EQ(SeriesOf(SeriesId::DataOnTargetAxis), onTarget);
    }
}

TEST_F(TiePointEditTest, UntouchedSubModelsKeepTheirSettingsAndRows) {
    struct Case {
        const char* name;
        TiePoints next;
        // Old sub-models are numbered from 1 here.
        std::vector<int> keptFrom;  // per new sub-model: the previous one it keeps, 0 when reset
    };
    // A sub-model is kept only when both its tie points, depth and age, are unchanged. Changing
    // the age at depth 1 from 10 to 12 resets sub-models 1 and 2 but keeps 3. Adding -2 in front
    // shifts the old three to new 2, 3 and 4.
    const Case cases[] = {
        {"add inside sub-model 2", {{0, 1, 2.5, 4, 10}, {0, 10, 25, 40, 100}}, {1, 0, 0, 3}},
        {"move the third tie point", {{0, 1, 5, 10}, {0, 10, 45, 100}}, {1, 0, 0}},
        {"change only an age", {{0, 1, 4, 10}, {0, 12, 40, 100}}, {0, 0, 3}},
        {"delete the second tie point", {{0, 4, 10}, {0, 40, 100}}, {0, 3}},
        {"move the last tie point beyond the data", {{0, 1, 4, 13}, {0, 10, 40, 120}}, {1, 2, 0}},
        {"add before the first tie point", {{-2, 0, 1, 4, 10}, {-20, 0, 10, 40, 100}}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFourTiePoints();
        // Tags 2, 3 and 4 give each old sub-model its own marks, so a kept one can be traced to
        // its source.
        for (int k = 1; k <= 3; ++k) MarkAsRun(k, k + 1);
        const WorkingState before = state;
        const WorkingState loaded = Loaded(c.next);

        const auto outcome = ApplyTiePoints(state, view, c.next);

        std::vector<int32_t> reset;
        ASSERT_EQ(state.subModelSettings.size(), c.keptFrom.size());
        // Each new record is either the old one it keeps or the loaded record. The expected reset
        // list is built from the zeros, numbered from 1.
        for (size_t j = 0; j < c.keptFrom.size(); ++j) {
            const int k = c.keptFrom[j];
            if (k == 0) reset.push_back(static_cast<int32_t>(j + 1));
            EXPECT_EQ(state.subModelSettings[j], k ? before.subModelSettings[k - 1] : loaded.subModelSettings[j])
                << "sub-model " << j + 1;
        }
        EXPECT_EQ(outcome.reset, reset);
        // Every row inside a kept sub-model keeps its run's values; every
        // other row has what loading the new time model gives it.
        for (int r = 0; r < state.dataCount; ++r) {
            bool kept = false;
            for (size_t j = 0; j < c.keptFrom.size(); ++j) {
                // Range ends are inclusive, as in MarkAsRun, so a row on a tie depth next to a
                // kept sub-model counts as kept.
                kept = kept || (c.keptFrom[j] && c.next.depths[j] <= state.dataDepths[r] &&
                                state.dataDepths[r] <= c.next.depths[j + 1]);
            }
            const WorkingState& expected = kept ? before : loaded;
            EXPECT_EQ(state.result[r][1], expected.result[r][1]) << "row " << r << (kept ? " (kept)" : "");
            EXPECT_EQ(state.result[r][3], expected.result[r][3]) << "row " << r << (kept ? " (kept)" : "");
            // The depth and data value columns never change, whatever is kept or reset.
            EXPECT_EQ(state.result[r][0], before.result[r][0]);
            EXPECT_EQ(state.result[r][2], before.result[r][2]);
        }
        // The rate bounds follow the loaded state in every case.
        EXPECT_EQ(state.minRate, loaded.minRate);
        EXPECT_EQ(state.maxRate, loaded.maxRate);
    }
}

TEST_F(TiePointEditTest, CurrentSubModelFollowsOrGivesWayToTheOneOverItsMiddle) {
    struct Case {
        const char* name;
        int currentBefore;
        TiePoints next;
        int currentAfter;
        bool controlsKept;
    };
    // For the old sub-model 2 over [1, 4], the middle is 2.5. A split at 2.5 gives 3, since the
    // middle lands on the start of the later half, and a split at 3 gives 2. A middle before the
    // first or after the last new sub-model goes to the nearest end.
    const Case cases[] = {
        {"kept, renumbered", 3, {{0, 1, 2.5, 4, 10}, {0, 10, 25, 40, 100}}, 4, true},
        {"split: the half after its middle", 2, {{0, 1, 2.5, 4, 10}, {0, 10, 25, 40, 100}}, 3, false},
        {"split: the half over its middle", 2, {{0, 1, 3, 4, 10}, {0, 10, 30, 40, 100}}, 2, false},
        {"its start deleted", 2, {{0, 4, 10}, {0, 40, 100}}, 1, false},
        {"the first tie point deleted", 1, {{1, 4, 10}, {10, 40, 100}}, 1, false},
        {"the last tie point deleted", 3, {{0, 1, 4}, {0, 10, 40}}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadFourTiePoints();
        ASSERT_TRUE(lumbo::SelectSubModel(state, view, c.currentBefore));
        for (int k = 1; k <= 3; ++k) MarkAsRun(k, k + 1);
        // The typed value survives only when the current sub-model is kept. Otherwise the controls
        // show the new current record.
        view.SetText(Control::WindowLength, "77");  // typed, not yet run
        // The data chart range is taken before the edit, to check that the edit does not move it.
        const lumbo::testing::Range dataRange = view.ChartRange(ChartId::DataChart);

        ApplyTiePoints(state, view, c.next);

        const int i = c.currentAfter;
        EXPECT_EQ(state.currentSubModel, i);
        EXPECT_EQ(view.Text(Control::SubModelNumber), std::to_string(i));
        EXPECT_EQ(view.Enabled(Control::PreviousButton), i > 1);
        // Next is enabled while i is below the sub-model count, which is tiePointCount - 1.
        EXPECT_EQ(view.Enabled(Control::NextButton), i < state.tiePointCount - 1);
        EXPECT_EQ(view.Text(Control::WindowLength),
                  c.controlsKept ? "77" : std::to_string(state.subModelSettings[i - 1].windowLength));
        ASSERT_FALSE(state.gridDepths.empty());
        // The grid spans exactly the current sub-model's tie depths.
        EXPECT_EQ(state.gridDepths.front(), state.tieDepths[i - 1]);
        EXPECT_EQ(state.gridDepths.back(), state.tieDepths[i]);
        EXPECT_EQ(SeriesOf(SeriesId::SubModelTiePoints),
                  (Points{{state.tieDepths[i - 1], state.tieTimes[i - 1]}, {state.tieDepths[i], state.tieTimes[i]}}));
        // The plots keep the range the user was looking at.
        EXPECT_EQ(view.ChartRange(ChartId::DataChart).lo, dataRange.lo);
        EXPECT_EQ(view.ChartRange(ChartId::DataChart).hi, dataRange.hi);
    }
}

TEST_F(TiePointEditTest, ListHelpersInsertByDepthAndKeepTheOrder) {
    const TiePoints points{{0, 4, 10}, {0, 40, 100}};
    EXPECT_EQ(lumbo::WithTiePointAdded(points, 5, 50), (TiePoints{{0, 4, 5, 10}, {0, 40, 50, 100}}));
    // A depth below the first goes to the front, with its age.
    EXPECT_EQ(lumbo::WithTiePointAdded(points, -1, -5), (TiePoints{{-1, 0, 4, 10}, {-5, 0, 40, 100}}));
    // A depth already taken stays beside the first, for the check to refuse.
    EXPECT_EQ(lumbo::WithTiePointAdded(points, 4, 45), (TiePoints{{0, 4, 4, 10}, {0, 40, 45, 100}}));
    // Index 1 is overwritten in place without re-sorting, so 12 sits before 10 and the check would
    // then refuse the list.
    EXPECT_EQ(lumbo::WithTiePointMoved(points, 1, 12, 50), (TiePoints{{0, 12, 10}, {0, 50, 100}}));
    // Indices count from 0, so removing 0 drops the first tie point.
    EXPECT_EQ(lumbo::WithTiePointRemoved(points, 0), (TiePoints{{4, 10}, {40, 100}}));
}

}  // namespace
}  // namespace lumbo_core_test
