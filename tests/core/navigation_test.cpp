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

class NavigationTest : public CoreFixture {
protected:
    // Tie points (0,0) (1,10) (4,40) (10,100): sub-models 0..1, 1..4, 4..10.
    void SetUp() override {
        LoadStandardSeries();
        LoadFourTiePoints();
    }

    void ExpectCurrent(int i, bool previousEnabled, bool nextEnabled) {
        SCOPED_TRACE("sub-model " + std::to_string(i));
        EXPECT_EQ(state.TModel_I, i);
        EXPECT_EQ(view.Text(Control::Label10), std::to_string(i));
        EXPECT_EQ(view.Text(Control::Label12), "3");
        EXPECT_EQ(view.Enabled(Control::Button5), previousEnabled);
        EXPECT_EQ(view.Enabled(Control::Button6), nextEnabled);
        ASSERT_FALSE(state.Data1_T.empty());
        EXPECT_EQ(state.Data1_T.front(), state.TModel[i - 1]);
        EXPECT_EQ(state.Data1_T.back(), state.TModel[i]);
        EXPECT_EQ(SeriesOf(SeriesId::MainChart3LineSeries2),
                  (Points{{state.TModel[i - 1], state.TModel_T[i - 1]}, {state.TModel[i], state.TModel_T[i]}}));
    }
};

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

TEST_F(NavigationTest, OneSubModelShowsOneOfOneWithBothButtonsDisabled) {
    ASSERT_TRUE(LoadTimeModel({0, 10}, {0, 100}));
    EXPECT_EQ(view.Text(Control::Label10), "1");
    EXPECT_EQ(view.Text(Control::Label12), "1");
    EXPECT_FALSE(view.Enabled(Control::Button5));
    EXPECT_FALSE(view.Enabled(Control::Button6));
    EXPECT_FALSE(NextSubModel(state, view));
    EXPECT_FALSE(PreviousSubModel(state, view));
    EXPECT_EQ(state.TModel_I, 1);
}

TEST_F(NavigationTest, SettingsTypedWithoutARunAreDiscarded) {
    ASSERT_EQ(view.Text(Control::Edit1), "0.02");
    view.SetText(Control::Edit1, "0.5");
    view.SetText(Control::Edit4, "9");
    const auto records = state.MyParams;

    ASSERT_TRUE(NextSubModel(state, view));
    ASSERT_TRUE(PreviousSubModel(state, view));

    EXPECT_EQ(view.Text(Control::Edit1), "0.02");
    EXPECT_EQ(view.Text(Control::Edit2), "1");
    EXPECT_EQ(view.Text(Control::Edit4), "1");
    EXPECT_EQ(state.MyParams, records);  // navigation stores nothing
}

TEST_F(NavigationTest, StoredRecordIsLoadedIntoTheControls) {
    lumbo::TMyParams stored;
    stored.MinRate = 0.05;
    stored.MaxRate = 0.3;
    stored.WindowLength = 5;
    stored.AllowHiatuses = true;
    stored.CostMethod = 1;  // "Correlation"
    stored.Elasticity = 2.5;
    state.MyParams[1] = stored;  // as a run of sub-model 2 stores it

    ASSERT_TRUE(NextSubModel(state, view));
    ASSERT_TRUE(NextSubModel(state, view));
    // Sub-model 3 holds the defaults.
    EXPECT_EQ(view.SelectedIndex(Control::ComboBox3), 0);
    EXPECT_EQ(state.CostMethodInd, 0);
    EXPECT_EQ(view.Text(Control::Edit4), "1");
    EXPECT_FALSE(view.Checked(Control::CheckBox1));
    EXPECT_EQ(view.Text(Control::Edit5), "100");

    ASSERT_TRUE(PreviousSubModel(state, view));
    EXPECT_EQ(view.SelectedIndex(Control::ComboBox3), 1);
    EXPECT_EQ(state.CostMethodInd, 1);
    EXPECT_EQ(view.Text(Control::Edit4), "5");
    EXPECT_TRUE(view.Checked(Control::CheckBox1));
    EXPECT_EQ(view.Text(Control::Edit5), "2.5");
    EXPECT_EQ(view.Text(Control::Edit1), "0.05");
    EXPECT_EQ(view.Text(Control::Edit2), "0.3");
}

TEST_F(NavigationTest, NextFixesThePlotsOnTheNewIntervalAndLeavesTheLastRunShown) {
    // What a finished run would have left in the cost chart.
    view.AddPoint(SeriesId::Chart4LineSeries1, 3, 7);
    view.SetColorMapActive(lumbo::ColorMapId::Chart4ColorMapSeries1, true);
    const std::vector<double> result(state.Result.Data(),
                                     state.Result.Data() + size_t(state.Result.Rows()) * state.Result.Cols());
    ASSERT_FALSE(SeriesOf(SeriesId::PlotsChart3LineSeries1).empty());

    ASSERT_TRUE(NextSubModel(state, view));

    const lumbo::testing::Range data = view.ChartRange(ChartId::Chart1);
    EXPECT_TRUE(data.fixed);
    EXPECT_EQ(data.lo, 1);
    EXPECT_EQ(data.hi, 4);
    for (ChartId chart : {ChartId::Chart2, ChartId::PlotsChart3}) {
        const lumbo::testing::Range range = view.ChartRange(chart);
        EXPECT_TRUE(range.fixed);
        EXPECT_EQ(range.lo, 10);
        EXPECT_EQ(range.hi, 40);
    }
    EXPECT_TRUE(SeriesOf(SeriesId::PlotsChart3LineSeries1).empty());
    // Sub-model 2 resampled at 0.5 from 1 to 4.
    EXPECT_EQ(state.Data1_T, Grid(1, 0.5, 7));
    EXPECT_EQ(SeriesOf(SeriesId::Chart1LineSeries2).size(), 7u);

    EXPECT_EQ(SeriesOf(SeriesId::Chart4LineSeries1), (Points{{3, 7}}));
    EXPECT_TRUE(view.ColorMapActive(lumbo::ColorMapId::Chart4ColorMapSeries1));
    EXPECT_EQ(std::vector<double>(state.Result.Data(),
                                  state.Result.Data() + size_t(state.Result.Rows()) * state.Result.Cols()),
              result);
}

TEST_F(NavigationTest, NewSubModelUsesTheIntervalTypedBeforeNext) {
    view.SetText(Control::Edit3, "0.25");
    ASSERT_TRUE(NextSubModel(state, view));
    EXPECT_EQ(state.XStep, 0.25L);
    EXPECT_EQ(state.Data1_T, Grid(1, 0.25, 13));
    EXPECT_EQ(state.Data1.size(), 13u);
    EXPECT_EQ(state.Data1_T1.size(), 13u);
}

// An interval that gives the new sub-model no grid refuses the move: were the
// counter to move while the controls kept the old sub-model's settings, the
// next Run would store them into the new sub-model's record.
TEST_F(NavigationTest, IntervalWithoutAGridRefusesTheMoveAndKeepsEverything) {
    state.MyParams[0].WindowLength = 5;
    state.MyParams[1].WindowLength = 7;
    ASSERT_TRUE(NextSubModel(state, view));
    view.SetText(Control::Edit1, "0.5");  // typed for sub-model 2, not yet run
    for (const char* interval : {"abc", "0", "-1", "1e-30", "1e400"}) {
        SCOPED_TRACE(interval);
        const auto data1T = state.Data1_T;
        const auto range = view.ChartRange(ChartId::Chart1);
        view.SetText(Control::Edit3, interval);

        EXPECT_THROW(PreviousSubModel(state, view), lumbo::InputError);

        ExpectCurrent(2, true, true);
        EXPECT_EQ(state.Data1_T, data1T);
        EXPECT_EQ(view.ChartRange(ChartId::Chart1).lo, range.lo);
        EXPECT_EQ(view.ChartRange(ChartId::Chart1).hi, range.hi);
        EXPECT_EQ(view.Text(Control::Edit4), "7");
        EXPECT_EQ(view.Text(Control::Edit1), "0.5");
    }
    view.SetText(Control::Edit3, "0.5");
    ASSERT_TRUE(PreviousSubModel(state, view));
    ExpectCurrent(1, false, true);
    EXPECT_EQ(view.Text(Control::Edit4), "5");
}

TEST_F(NavigationTest, SubModelOutsideTheTimeModelIsRefused) {
    for (int k : {0, -1, 4}) {
        EXPECT_THROW(lumbo::SelectSubModel(state, view, k), lumbo::LumboError) << k;
        EXPECT_EQ(state.TModel_I, 1);
    }
    ASSERT_TRUE(lumbo::SelectSubModel(state, view, 3));
    ExpectCurrent(3, true, false);
}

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
    EXPECT_EQ(state.TModel_I, 1);
    EXPECT_TRUE(state.Data1_T.empty());
    EXPECT_FALSE(view.ChartRange(ChartId::Chart1).fixed);
}

}  // namespace
}  // namespace lumbo_core_test
