// Moving between sub-models with "<<Previous" and "Next>>".
#include "core/navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core_fixture.h"

namespace lumbo_core_test {
namespace {

using lumbo::ChartId;
using lumbo::Control;
using lumbo::NextSubModel;
using lumbo::PreviousSubModel;
using lumbo::SeriesId;

// Walks the sub-models of a loaded time model with NextSubModel, PreviousSubModel and
// SelectSubModel, checking the shared WorkingState and the RecordingView after each call. The
// fixture loads the standard series and four tie points, giving three sub-models numbered from 1.
// A successful move sets the sub-model number and count texts and the button states. It also
// regrids the data between the two tie depths, loads that sub-model's stored settings into the
// controls, and fixes the chart ranges. A refused move leaves all of that unchanged. Without a
// time model, each call is refused with a message.
class NavigationTest : public CoreFixture {
protected:
    // Tie points (0,0) (1,10) (4,40) (10,100): sub-models 0..1, 1..4, 4..10.
    void SetUp() override {
        LoadStandardSeries();
        LoadFourTiePoints();
    }

    // Sub-model i spans tieDepths[i−1] to tieDepths[i]. For i = 2 that is depths 1 to 4, so the
    // grid must start and end exactly there. The tie-point series must hold those two points with
    // their times.
    void ExpectCurrent(int i, bool previousEnabled, bool nextEnabled) {
        SCOPED_TRACE("sub-model " + std::to_string(i));
        EXPECT_EQ(state.currentSubModel, i);
        EXPECT_EQ(view.Text(Control::SubModelNumber), std::to_string(i));
        EXPECT_EQ(view.Text(Control::SubModelCount), "3");
        EXPECT_EQ(view.Enabled(Control::PreviousButton), previousEnabled);
        EXPECT_EQ(view.Enabled(Control::NextButton), nextEnabled);
        ASSERT_FALSE(state.gridDepths.empty());
        EXPECT_EQ(state.gridDepths.front(), state.tieDepths[i - 1]);
        EXPECT_EQ(state.gridDepths.back(), state.tieDepths[i]);
        EXPECT_EQ(SeriesOf(SeriesId::SubModelTiePoints),
                  (Points{{state.tieDepths[i - 1], state.tieTimes[i - 1]}, {state.tieDepths[i], state.tieTimes[i]}}));
    }
};

// At the last and first sub-model, the move returns false, changes nothing, and shows no message.
TEST_F(NavigationTest, NextAndPreviousWalkTheSubModelsAndStopAtTheEnds) {
    ExpectCurrent(1, false, true);
    ASSERT_TRUE(NextSubModel(state, view));
    ExpectCurrent(2, true, true);
    ASSERT_TRUE(NextSubModel(state, view));
    ExpectCurrent(3, true, false);
    EXPECT_FALSE(NextSubModel(state, view));
    ExpectCurrent(3, true, false);

    ASSERT_TRUE(PreviousSubModel(state, view));
    ExpectCurrent(2, true, true);
    ASSERT_TRUE(PreviousSubModel(state, view));
    ExpectCurrent(1, false, true);
    EXPECT_FALSE(PreviousSubModel(state, view));
    ExpectCurrent(1, false, true);
    EXPECT_TRUE(view.messages.empty());
}

// Two tie points make a single sub-model, so neither direction can move.
TEST_F(NavigationTest, OneSubModelShowsOneOfOneWithBothButtonsDisabled) {
    ASSERT_TRUE(LoadTimeModel({0, 10}, {0, 100}));
    EXPECT_EQ(view.Text(Control::SubModelNumber), "1");
    EXPECT_EQ(view.Text(Control::SubModelCount), "1");
    EXPECT_FALSE(view.Enabled(Control::PreviousButton));
    EXPECT_FALSE(view.Enabled(Control::NextButton));
    EXPECT_FALSE(NextSubModel(state, view));
    EXPECT_FALSE(PreviousSubModel(state, view));
    EXPECT_EQ(state.currentSubModel, 1);
}

// Text typed into the controls is not saved by a move. Coming back shows the sub-model's record,
// here the defaults: min rate 0.02, max rate 1, window length 1.
TEST_F(NavigationTest, SettingsTypedWithoutARunAreDiscarded) {
    ASSERT_EQ(view.Text(Control::MinRate), "0.02");
    view.SetText(Control::MinRate, "0.5");
    view.SetText(Control::WindowLength, "9");
    const auto records = state.subModelSettings;

    ASSERT_TRUE(NextSubModel(state, view));
    ASSERT_TRUE(PreviousSubModel(state, view));

    EXPECT_EQ(view.Text(Control::MinRate), "0.02");
    EXPECT_EQ(view.Text(Control::MaxRate), "1");
    EXPECT_EQ(view.Text(Control::WindowLength), "1");
    EXPECT_EQ(state.subModelSettings, records);  // navigation stores nothing
}

TEST_F(NavigationTest, StoredRecordIsLoadedIntoTheControls) {
    lumbo::SubModelSettings stored;
    stored.minRate = 0.05;
    stored.maxRate = 0.3;
    stored.windowLength = 5;
    stored.allowHiatuses = true;
    stored.costMethod = 1;  // "Correlation"
    stored.elasticity = 2.5;
    // subModelSettings is indexed from 0, so entry 1 belongs to sub-model 2.
    state.subModelSettings[1] = stored;  // as a run of sub-model 2 stores it

    ASSERT_TRUE(NextSubModel(state, view));
    ASSERT_TRUE(NextSubModel(state, view));
    // Sub-model 3 holds the defaults.
    EXPECT_EQ(view.SelectedIndex(Control::CostMethod), 0);
    EXPECT_EQ(state.costMethod, 0);
    EXPECT_EQ(view.Text(Control::WindowLength), "1");
    EXPECT_FALSE(view.Checked(Control::AllowHiatuses));
    EXPECT_EQ(view.Text(Control::Elasticity), "100");

    ASSERT_TRUE(PreviousSubModel(state, view));
    // Loading the record also sets state.costMethod from the selected index, not just the control.
    EXPECT_EQ(view.SelectedIndex(Control::CostMethod), 1);
    EXPECT_EQ(state.costMethod, 1);
    EXPECT_EQ(view.Text(Control::WindowLength), "5");
    EXPECT_TRUE(view.Checked(Control::AllowHiatuses));
    EXPECT_EQ(view.Text(Control::Elasticity), "2.5");
    EXPECT_EQ(view.Text(Control::MinRate), "0.05");
    EXPECT_EQ(view.Text(Control::MaxRate), "0.3");
}

TEST_F(NavigationTest, NextFixesThePlotsOnTheNewIntervalAndLeavesTheLastRunShown) {
    // What a finished run would have left in the cost chart.
    view.AddPoint(SeriesId::CostPath, 3, 7);
    view.SetColorMapActive(lumbo::ColorMapId::CostMap, true);
    // Copies the result matrix cell by cell so it can be compared after the move.
    const std::vector<double> result(state.result.Data(),
                                     state.result.Data() + size_t(state.result.Rows()) * state.result.Cols());
    ASSERT_FALSE(SeriesOf(SeriesId::SedimentationRate).empty());

    ASSERT_TRUE(NextSubModel(state, view));

    const lumbo::testing::Range data = view.ChartRange(ChartId::DataChart);
    EXPECT_TRUE(data.fixed);
    // The data chart is fixed to the new sub-model's depths, 1 to 4. The target and rate charts
    // are fixed to the tie times 10 to 40.
    EXPECT_EQ(data.lo, 1);
    EXPECT_EQ(data.hi, 4);
    for (ChartId chart : {ChartId::DataTargetChart, ChartId::RateChart}) {
        const lumbo::testing::Range range = view.ChartRange(chart);
        EXPECT_TRUE(range.fixed);
        EXPECT_EQ(range.lo, 10);
        EXPECT_EQ(range.hi, 40);
    }
    EXPECT_TRUE(SeriesOf(SeriesId::SedimentationRate).empty());
    // Sub-model 2 resampled at 0.5 from 1 to 4.
    EXPECT_EQ(state.gridDepths, Grid(1, 0.5, 7));
    EXPECT_EQ(SeriesOf(SeriesId::ResampledData).size(), 7u);

    // The last run's cost path, colour map and result matrix remain shown after the move. Only the
    // sedimentation rate series is cleared.
    EXPECT_EQ(SeriesOf(SeriesId::CostPath), (Points{{3, 7}}));
    EXPECT_TRUE(view.ColorMapActive(lumbo::ColorMapId::CostMap));
    EXPECT_EQ(std::vector<double>(state.result.Data(),
                                  state.result.Data() + size_t(state.result.Rows()) * state.result.Cols()),
              result);
}

TEST_F(NavigationTest, NewSubModelUsesTheIntervalTypedBeforeNext) {
    view.SetText(Control::DataInterval, "0.25");
    ASSERT_TRUE(NextSubModel(state, view));
    // The new interval is read from the control before regridding: (4 − 1)/0.25 + 1 = 13 points.
    EXPECT_EQ(state.dataStep, 0.25L);
    EXPECT_EQ(state.gridDepths, Grid(1, 0.25, 13));
    EXPECT_EQ(state.gridData.size(), 13u);
    EXPECT_EQ(state.gridTimes.size(), 13u);
}

// An interval that gives the new sub-model no grid refuses the move: were the
// counter to move while the controls kept the old sub-model's settings, the
// next Run would store them into the new sub-model's record.
TEST_F(NavigationTest, IntervalWithoutAGridRefusesTheMoveAndKeepsEverything) {
    // Records for sub-models 1 and 2 get different window lengths, so a wrong record loaded into
    // the controls would show up.
    state.subModelSettings[0].windowLength = 5;
    state.subModelSettings[1].windowLength = 7;
    ASSERT_TRUE(NextSubModel(state, view));
    view.SetText(Control::MinRate, "0.5");  // typed for sub-model 2, not yet run
    // The intervals are: text that is not a number, zero, a negative value, one so fine that 3
    // units would need about 3e30 points, and one beyond the range of doubles.
    for (const char* interval : {"abc", "0", "-1", "1e-30", "1e400"}) {
        SCOPED_TRACE(interval);
        const auto data1T = state.gridDepths;
        const auto range = view.ChartRange(ChartId::DataChart);
        view.SetText(Control::DataInterval, interval);

        EXPECT_THROW(PreviousSubModel(state, view), lumbo::InputError);

        ExpectCurrent(2, true, true);
        EXPECT_EQ(state.gridDepths, data1T);
        EXPECT_EQ(view.ChartRange(ChartId::DataChart).lo, range.lo);
        EXPECT_EQ(view.ChartRange(ChartId::DataChart).hi, range.hi);
        // The controls still hold sub-model 2's stored window length and the min rate typed but
        // not yet run.
        EXPECT_EQ(view.Text(Control::WindowLength), "7");
        EXPECT_EQ(view.Text(Control::MinRate), "0.5");
    }
    // Once the interval is valid, the move succeeds and sub-model 1's stored window length of 5 is
    // loaded.
    view.SetText(Control::DataInterval, "0.5");
    ASSERT_TRUE(PreviousSubModel(state, view));
    ExpectCurrent(1, false, true);
    EXPECT_EQ(view.Text(Control::WindowLength), "5");
}

TEST_F(NavigationTest, SubModelOutsideTheTimeModelIsRefused) {
    // Only 1 to 3 exist. Out-of-range numbers throw and leave the current sub-model at 1.
    for (int k : {0, -1, 4}) {
        EXPECT_THROW(lumbo::SelectSubModel(state, view, k), lumbo::LumboError) << k;
        EXPECT_EQ(state.currentSubModel, 1);
    }
    ASSERT_TRUE(lumbo::SelectSubModel(state, view, 3));
    ExpectCurrent(3, true, false);
}

// Data and target are loaded, but no time model. Each of the three calls returns false and adds
// the same message. No grid is built, and the data chart range is not fixed.
TEST(NavigationWithoutTimeModelTest, AsksForAllThreeInputs) {
    lumbo::WorkingState state;
    lumbo::InitialiseWorkingState(state);
    lumbo::testing::RecordingView view;
    lumbo::testing::TempDir dir;
    ASSERT_TRUE(lumbo::ReadData(state, view, dir.Write("d.txt", "0 1\n1 3\n2 2\n")));
    ASSERT_TRUE(lumbo::ReadTarget(state, view, dir.Write("t.txt", "0 1\n1 3\n2 2\n")));

    EXPECT_FALSE(NextSubModel(state, view));
    EXPECT_FALSE(PreviousSubModel(state, view));
    EXPECT_FALSE(lumbo::SelectSubModel(state, view, 1));
    EXPECT_EQ(view.messages, std::vector<std::string>(3, "Import Data, Target and Time Model first!"));
    EXPECT_EQ(state.currentSubModel, 1);
    EXPECT_TRUE(state.gridDepths.empty());
    EXPECT_FALSE(view.ChartRange(ChartId::DataChart).fixed);
}

}  // namespace
}  // namespace lumbo_core_test
