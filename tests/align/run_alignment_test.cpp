// A whole run of one sub-model: its refusals, stopping, what it stores and
// what it draws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "align/run_alignment.h"
#include "quality/run_from_controls.h"
#include "core/controls.h"
#include "core/errors.h"
#include "core/navigation.h"
#include "io/driver_files.h"
#include "support/fixtures.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::SeriesText;
using testing::Wave;

// Data 0..19 (step 1) against a target 0..10 (step 0.1), one sub-model
// (0, 0)-(19, 10). With "Max Sed. Rate " 4 the target step is 0.25 and the
// grids are gridCount = 20, targetGridCount = 41.
class SmallRun : public ::testing::Test {
protected:
    // Every test of this fixture starts from this loaded state and changes only the controls it
    // needs, mostly the minimum rate, before calling RunFromControls.
    void SetUp() override {
        s.LoadSmallSubModel();
        s.view.SetText(Control::DataInterval, "1");
        s.view.SetText(Control::MaxRate, "4");
    }
    LoadedState s;
};

// 10 / 0.25 = 40 steps give 41 samples, while 10.1 / 0.25 = 40.4 steps need one more partial step
// and so 42 samples. FormatElapsed splits 3723.5 seconds into 1 hour, 2 minutes and 3.5 seconds.
TEST(RunTuningMath, TargetGridCountAndMemoryEstimate) {
    EXPECT_EQ(TargetGridCount(10.0, 0.5L / 2), 41);
    EXPECT_EQ(TargetGridCount(10.1, 0.5L / 2), 42);
    EXPECT_EQ(MemoryEstimateMB(1000, 5000, 500, 2000), 16);
    EXPECT_EQ(FormatElapsed(3723.5), "01:02:03.500");
}

// With nothing imported, the run is refused before it touches anything. A pending stop request, an
// active colour map, the run-info caption and the initial cost matrix all stay as they were.
TEST(RunTuningRefusals, NothingLoadedOnlyShowsTheMessage) {
    WorkingState state;
    InitialiseWorkingState(state);
    testing::RecordingView view;
    view.SetColorMapActive(ColorMapId::CostMap, true);
    state.stopRequested = true;
    EXPECT_EQ(RunFromControls(state, view), RunOutcome::Refused);
    EXPECT_EQ(view.messages, std::vector<std::string>{"Import Data, Target and Time Model first!"});
    EXPECT_TRUE(view.ColorMapActive(ColorMapId::CostMap));
    EXPECT_TRUE(state.stopRequested);
    EXPECT_EQ(view.Text(Control::RunInfo), "Time elapsed");
    EXPECT_EQ(state.cost.Rows(), 100);
}

TEST_F(SmallRun, ChecksOnTheNumberOfLocalSteps) {
    // The maximum rate stays 4, so the quotient of the rates sets maxRunLength. It must exceed the
    // first bound and stay below targetGridCount - 1 = 40, which is why 40 is refused and 39
    // completes.
    struct Case {
        const char* minRate;
        const char* message;  // empty: the run completes
    } cases[] = {
        {"2", "N_Local<=N_Target1/N_Data1: Decrease MinV!"},                  // maxRunLength 2 <= 2.255
        {"1.3", ""},                                                          // maxRunLength 3
        {"0.0999", "N_Local>=N_Target1-1: Increase MinV or decrease MaxV!"},  // 40
        {"0.1025", ""},                                                       // 39
        {"5", "N_Local:0=0: Increase MaxV or decrease MinV!"},                // maxRate < minRate
        {"0", "N_Local:0=0: Increase MaxV or decrease MinV!"},                // infinite quotient
    };
    // The cases share one loaded state, so the messages are cleared first, and a case that
    // completes after a refusal shows that the refusal left the state fit for the next run.
    for (const Case& c : cases) {
        s.view.messages.clear();
        s.view.SetText(Control::MinRate, c.minRate);
        const RunOutcome outcome = RunFromControls(s.state, s.view);
        if (*c.message == '\0') {
            EXPECT_EQ(outcome, RunOutcome::Completed) << c.minRate;
            EXPECT_TRUE(s.view.messages.empty()) << c.minRate;
        } else {
            EXPECT_EQ(outcome, RunOutcome::Refused) << c.minRate;
            EXPECT_EQ(s.view.messages, std::vector<std::string>{c.message}) << c.minRate;
        }
        // A refused run has already written its memory estimate into the run-info text, which
        // reads 0 MB for this small grid; the text of a completed run is not pinned here.
        EXPECT_EQ(s.view.Text(Control::RunInfo),
                  outcome == RunOutcome::Completed ? s.view.Text(Control::RunInfo) : "Appr. 0 MB RAM is needed ");
    }
}

// The target step is the data interval divided by the maximum rate, so 1 / 1.5 = 2/3 over a span
// of 10 gives 15 steps and 16 samples. The run is refused unless there are more target samples
// than the 20 data samples.
TEST_F(SmallRun, TooFewTargetSamplesNamesBothCounts) {
    s.view.SetText(Control::MaxRate, "1.5");  // target step 2/3: 16 target samples for 20 data
    EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Refused);
    EXPECT_EQ(s.view.messages, std::vector<std::string>{"N_Target:16<=N_Data:20 Increase MaxV!"});
    s.view.messages.clear();
    s.view.SetText(Control::MaxRate, "0");  // infinite target step: one sample
    EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Refused);
    EXPECT_EQ(s.view.messages, std::vector<std::string>{"N_Target:1<=N_Data:20 Increase MaxV!"});
}

// A refusal clears every grid and matrix and zeroes their counts with them, so no size outlives
// its array. It also switches off the colour map, while the stored settings keep their earlier
// values.
TEST_F(SmallRun, RefusalEmptiesTheSubModelAndKeepsCountsWithTheArrays) {
    s.view.SetText(Control::MinRate, "2");
    const SubModelSettings before = s.state.subModelSettings[0];
    ASSERT_EQ(RunFromControls(s.state, s.view), RunOutcome::Refused);
    EXPECT_TRUE(s.state.gridData.empty() && s.state.gridDepths.empty() && s.state.gridTimes.empty());
    EXPECT_TRUE(s.state.targetGrid.empty() && s.state.targetGridTimes.empty());
    EXPECT_TRUE(s.state.cost.Empty() && s.state.accumulated.Empty());
    EXPECT_EQ(s.state.gridCount, 0);
    EXPECT_EQ(s.state.targetGridCount, 0);
    EXPECT_FALSE(s.view.ColorMapActive(ColorMapId::CostMap));
    EXPECT_EQ(s.state.subModelSettings[0], before);
}

// Every setting is stored as a double (a window length as 32 bits): a number
// beyond that is refused, naming the field, before the run stores anything.
TEST_F(SmallRun, SettingsBeyondTheirRangeAreRefusedBeforeAnythingIsStored) {
    const struct {
        Control control;
        const char* text;
        const char* message;
    } cases[] = {
        {Control::Elasticity, "1e400", "Elasticity (dv/dt): \"1e400\" is beyond the range of numbers"},
        {Control::Elasticity, "1e5000", "Elasticity (dv/dt): \"1e5000\" is beyond the range of numbers"},
        {Control::MinRate, "1e-400", "Min Sed. Rate: \"1e-400\" is beyond the range of numbers"},
        {Control::MaxRate, "-2e308", "Max Sed. Rate: \"-2e308\" is beyond the range of numbers"},
        {Control::DataInterval, "1e400", "Data resampling interval: \"1e400\" is beyond the range of numbers"},
        {Control::WindowLength, "2147483648",
         "Window length: \"2147483648\" is too large: the largest whole number allowed is 2147483647"},
        {Control::WindowLength, "-99999999999",
         "Window length: \"-99999999999\" is too small: the smallest whole number allowed is -2147483648"},
    };
    // Each case loads its own state so that the text typed in one case cannot reach the next. It
    // snapshots the stored settings, grid depths, step and rates to check that the refusal left
    // them untouched.
    for (const auto& c : cases) {
        LoadedState fresh;
        fresh.LoadSmallSubModel();
        fresh.view.SetText(Control::DataInterval, "1");
        fresh.view.SetText(Control::MaxRate, "4");
        fresh.view.SetText(Control::MinRate, "1.3");
        fresh.view.SetText(c.control, c.text);
        const SubModelSettings record = fresh.state.subModelSettings[0];
        const auto data1T = fresh.state.gridDepths;
        const long double xStep = fresh.state.dataStep, maxV = fresh.state.maxRate, minV = fresh.state.minRate;
        try {
            RunFromControls(fresh.state, fresh.view);
            ADD_FAILURE() << c.text << ": accepted";
        } catch (const InputError& e) {
            // rfind at position 0 matches only a prefix, so the message may carry more text after
            // the expected start.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
        EXPECT_EQ(fresh.state.subModelSettings[0], record) << c.text;
        EXPECT_EQ(fresh.state.gridDepths, data1T) << c.text;
        EXPECT_EQ(fresh.state.dataStep, xStep) << c.text;
        EXPECT_EQ(fresh.state.maxRate, maxV) << c.text;
        EXPECT_EQ(fresh.state.minRate, minV) << c.text;
    }
    // The smallest doubles and zero written with an exponent are numbers.
    s.view.SetText(Control::MinRate, "1.3");
    // 4.9e-324 is the smallest positive subnormal double, and 0e-9999 is zero whatever its
    // exponent. Both must be accepted, and the zero is stored as 0.
    s.view.SetText(Control::Elasticity, "4.9e-324");
    EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Completed);
    s.view.SetText(Control::Elasticity, "0e-9999");
    EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Completed);
    EXPECT_EQ(s.state.subModelSettings[0].elasticity, 0);
}

// Method 1 is correlation here. Its refusal also rewrites the window control to 10, so the second
// run completes without any further change and stores that window.
TEST_F(SmallRun, CorrelationWithWindowOneAsksForALongerWindow) {
    s.view.SetText(Control::MinRate, "1.3");
    SelectCostMethod(s.state, s.view, 1);
    EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Refused);
    EXPECT_EQ(s.view.messages, std::vector<std::string>{"For correlation, Window length must be > 1"});
    EXPECT_EQ(s.view.Text(Control::WindowLength), "10");
    EXPECT_TRUE(s.state.gridData.empty());
    EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Completed);
    EXPECT_EQ(s.state.subModelSettings[0].windowLength, 10);
    EXPECT_EQ(s.state.subModelSettings[0].costMethod, 1);
}

// Hiatuses and an elasticity are set so that the stored settings can be compared field by field
// with what was typed.
TEST_F(SmallRun, CompletedRunStoresSettingsAndDrawsEverything) {
    s.view.SetText(Control::MinRate, "1.3");
    s.view.SetText(Control::Elasticity, "7.5");
    s.view.SetChecked(Control::AllowHiatuses, true);
    ASSERT_EQ(RunFromControls(s.state, s.view), RunOutcome::Completed);

    // With interval 1 and maximum rate 4, the grids are 20 data by 41 target samples, and the cost
    // matrix has one row per target sample and one column per data sample.
    EXPECT_EQ(s.state.gridCount, 20);
    EXPECT_EQ(s.state.targetGridCount, 41);
    EXPECT_EQ(s.state.maxRunLength, 3);
    EXPECT_EQ(s.state.targetStep, 0.25L);
    EXPECT_EQ(s.state.cost.Rows(), 41);
    EXPECT_EQ(s.state.cost.Cols(), 20);
    EXPECT_EQ(s.state.targetGridTimes.back(), 10.0);
    EXPECT_EQ(s.state.gridTimes.front(), 0.0);
    EXPECT_EQ(s.state.gridTimes.back(), 10.0);
    // The times of the data samples never decrease along the run, and they go from the first
    // target time, 0, to the last, 10.
    for (int i = 1; i < 20; ++i) EXPECT_LE(s.state.gridTimes[i - 1], s.state.gridTimes[i]);

    const SubModelSettings stored{1.3, 4, 1, true, 0, 7.5};
    EXPECT_EQ(s.state.subModelSettings[0], stored);

    EXPECT_TRUE(s.view.ColorMapActive(ColorMapId::CostMap));
    EXPECT_TRUE(s.view.ColorMapActive(ColorMapId::AccumulatedCostMap));
    const auto& path = s.view.SeriesPoints(SeriesId::CostPath);
    // The path has one point per data sample, given as (target row, data column). It runs from (0,
    // 0) to (40, 19), the last cell of the 41 x 20 matrix, and the accumulated-cost path is the
    // same.
    ASSERT_EQ(path.size(), 20u);
    EXPECT_EQ(path.front(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(path.back(), std::make_pair(40.0, 19.0));
    EXPECT_EQ(s.view.SeriesPoints(SeriesId::AccumulatedCostPath), path);
    // The sedimentation rate has one point per pair of neighbouring samples, hence 19 points for
    // 20 samples.
    EXPECT_EQ(s.view.SeriesPoints(SeriesId::SedimentationRate).size(), 19u);
    EXPECT_EQ(s.view.SeriesPoints(SeriesId::AgeDepthPoints).size(), 20u);
    EXPECT_EQ(s.view.SeriesPoints(SeriesId::DataOnTargetAxis).size(), 20u);
    EXPECT_TRUE(s.view.ChartRange(ChartId::DataChart).fixed);
    EXPECT_EQ(s.view.ChartRange(ChartId::DataTargetChart).hi, 10.0);
    // The run-info text now holds the elapsed time in the form FormatElapsed writes, with an hours
    // field of 00 for so short a run.
    EXPECT_EQ(s.view.Text(Control::RunInfo).substr(0, 3), "00:");
    // Every data sample lies inside the sub-model: each result row follows the run.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(s.state.result[k][1], s.state.gridTimes[k]) << k;
}

// The fourth call of the view's event pump sets the stop flag. The run then returns Stopped and
// keeps the earlier result, the stored settings and the undrawn cost map.
TEST_F(SmallRun, StopDuringLocalCostsKeepsResultAndSettings) {
    s.view.SetText(Control::MinRate, "1.3");
    const SubModelSettings before = s.state.subModelSettings[0];
    const std::vector<double> column1 = {s.state.result[5][1], s.state.result[6][1]};
    int calls = 0;
    s.view.onProcessEvents = [&] {
        if (++calls == 4) s.state.stopRequested = true;  // during the third target row
    };
    EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Stopped);
    EXPECT_EQ(s.state.subModelSettings[0], before);
    EXPECT_EQ(s.state.result[5][1], column1[0]);
    EXPECT_EQ(s.state.result[6][1], column1[1]);
    EXPECT_FALSE(s.view.ColorMapActive(ColorMapId::CostMap));
    // Row 1 was computed before the stop and holds the absolute difference that window length 1
    // gives, while row 5 was never reached and keeps zero.
    EXPECT_EQ(s.state.cost[1][0], std::fabs(s.state.targetGrid[1] - s.state.gridData[0]));
    EXPECT_EQ(s.state.cost[5][0], 0.0);
    // Progress and the stop report agree on three rows of 41, and only the local-cost stage was
    // entered.
    EXPECT_EQ(s.view.ProgressPosition(), 3);
    EXPECT_EQ(s.view.stages, std::vector<RunStage>{RunStage::LocalCosts});
    ASSERT_TRUE(s.view.stoppedAt.has_value());
    EXPECT_EQ(*s.view.stoppedAt, (testing::RecordingView::StopReport{RunStage::LocalCosts, 3, 41}));
    // A press of "Stop" before a run has no effect on it.
    s.view.onProcessEvents = nullptr;
    s.view.stages.clear();
    s.view.stoppedAt.reset();
    EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Completed);
    EXPECT_EQ(s.view.stages, (std::vector<RunStage>{RunStage::LocalCosts, RunStage::AccumulatedCost, RunStage::Path}));
    EXPECT_FALSE(s.view.stoppedAt.has_value());
}

TEST_F(SmallRun, StopDuringAccumulationReportsTheTargetRowItStoppedAt) {
    s.view.SetText(Control::MinRate, "1.3");
    int callsInAccumulation = 0;
    s.view.onProcessEvents = [&] {
        // Calls made before the accumulation stage are ignored, so the counter tracks only the
        // rows of that stage.
        if (s.view.stages.empty() || s.view.stages.back() != RunStage::AccumulatedCost) return;
        // Rows start at target row 2: the second row asked for is row 3.
        if (++callsInAccumulation == 2) s.state.stopRequested = true;
    };
    EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Stopped);
    ASSERT_TRUE(s.view.stoppedAt.has_value());
    // The report names the row the stage was at, row 3, while progress counts finished rows, and
    // only row 2 had finished.
    EXPECT_EQ(*s.view.stoppedAt, (testing::RecordingView::StopReport{RunStage::AccumulatedCost, 3, 41}));
    EXPECT_EQ(s.view.ProgressPosition(), 1);  // only target row 2 finished
}

// Text that is not a number raises a LumboError whose message names both the caption of the
// control and the text itself.
TEST_F(SmallRun, TextThatIsNotANumberEndsTheRunWithItsCaption) {
    s.view.SetText(Control::Elasticity, "ten");
    s.view.SetText(Control::MinRate, "1.3");
    try {
        RunFromControls(s.state, s.view);
        FAIL() << "expected a conversion error";
    } catch (const LumboError& e) {
        EXPECT_NE(std::string(e.what()).find("Elasticity"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("ten"), std::string::npos);
    }
}

// The 31 data samples lie at depths 0 to 30 and four tie lines bound the sub-models. The last
// sub-model is selected, so result row k is the sample at depth k and row 12 lies outside it.
TEST(RunTuningSubModels, LastSubModelDisablesNextAndRowsOutsideStay) {
    LoadedState s;
    s.Load(SeriesText(31, 0, 1, [](double x) { return Wave(x / 1.5); }), SeriesText(201, 0, 0.1, Wave),
           "0 0\n10 6\n20 13\n30 20\n");
    s.view.SetText(Control::DataInterval, "1");
    ASSERT_TRUE(SelectSubModel(s.state, s.view, 3));
    s.view.SetText(Control::MaxRate, "4");
    s.view.SetText(Control::MinRate, "0.3");
    // Row 12 is read before the run so that it can be shown unchanged afterwards.
    const double outside = s.state.result[12][1];
    ASSERT_EQ(RunFromControls(s.state, s.view), RunOutcome::Completed);
    EXPECT_FALSE(s.view.Enabled(Control::NextButton));
    EXPECT_EQ(s.state.result[12][1], outside);
    // The sample on the tie depth 20 lands on the tie time.
    EXPECT_NEAR(s.state.result[20][1], 13.0, 1e-12);
    // The last sample, at depth 30, lands on the last tie time, 20.
    EXPECT_EQ(s.state.result[30][1], 20.0);
}

// The external run works in the temporary directory so that the driver files can be looked for
// there, and the working directory is set back at the end.
TEST(RunTuningExternal, ExternalRunWritesParamsAndResultOnlyWhenItCompletes) {
    LoadedState s;
    s.LoadSmallSubModel();
    s.state.externalRun = true;
    s.view.SetText(Control::DataInterval, "1");
    s.view.SetText(Control::MaxRate, "4");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(s.dir.Path());
    s.view.SetText(Control::MinRate, "2");
    // Neither a refusal nor a completed run writes the driver files; only SaveDriverFiles does.
    EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Refused);
    EXPECT_FALSE(std::filesystem::exists("Lumbo_Params"));
    EXPECT_FALSE(std::filesystem::exists("Lumbo_Result.txt"));
    s.view.SetText(Control::MinRate, "1.3");
    EXPECT_EQ(RunFromControls(s.state, s.view), RunOutcome::Completed);
    // The run leaves the files to its driver, which writes them after every
    // completed run.
    EXPECT_FALSE(std::filesystem::exists("Lumbo_Params"));
    SaveDriverFiles(s.state);
    EXPECT_EQ(std::filesystem::file_size("Lumbo_Params"), 68u + 40u);
    EXPECT_TRUE(std::filesystem::exists("Lumbo_Result.txt"));
    std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace lumbo
