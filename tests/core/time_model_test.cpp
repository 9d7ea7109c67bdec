// Loading a time model and resampling the current sub-model's data.
#include "core/time_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/navigation.h"
#include "core/numbers.h"
#include "core_fixture.h"

namespace lumbo_core_test {
namespace {

using lumbo::ChartId;
using lumbo::Control;
using lumbo::InputError;
using lumbo::SeriesId;
using lumbo::TMyParams;

TMyParams DefaultRecord(double minRate, double maxRate) {
    TMyParams record;
    record.MinRate = minRate;
    record.MaxRate = maxRate;
    record.WindowLength = 1;
    record.AllowHiatuses = false;
    record.CostMethod = 0;
    record.Elasticity = 100;
    return record;
}

class TimeModelTest : public CoreFixture {
protected:
    void SetUp() override { LoadStandardSeries(); }

    // The resampled data of the current sub-model agree with the grid, with
    // the data interpolated there, and with what the "Data" chart shows.
    void ExpectResampledOn(const std::vector<double>& grid) {
        ASSERT_EQ(state.N_Data1, static_cast<int32_t>(grid.size()));
        EXPECT_EQ(state.Data1_T, grid);
        ASSERT_EQ(state.Data1.size(), grid.size());
        EXPECT_EQ(state.Data1_T1.size(), grid.size());
        Points drawn;
        for (size_t j = 0; j < grid.size(); ++j) {
            EXPECT_NEAR(state.Data1[j], Lerp(state.Data_T, state.Data, grid[j]), 1e-12) << "at " << grid[j];
            drawn.emplace_back(state.Data1_T[j], state.Data1[j]);
        }
        EXPECT_EQ(SeriesOf(SeriesId::Chart1LineSeries2), drawn);
    }
};

TEST_F(TimeModelTest, TwoTiePointsGiveOneDefaultSubModel) {
    // Settings the time model must not touch.
    view.SetText(Control::Edit4, "7");
    view.SetText(Control::Edit5, "3");
    view.SetChecked(Control::CheckBox1, true);
    view.SetSelectedIndex(Control::ComboBox3, 1);
    state.CostMethodInd = 1;

    ASSERT_TRUE(LoadTimeModel({0, 10}, {0, 100}));

    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(state.N_TModel, 2);
    EXPECT_EQ(state.TModel, (std::vector<double>{0, 10}));
    EXPECT_EQ(state.TModel_T, (std::vector<double>{0, 100}));
    // Mean rate 0.1: limits a fifth and ten times of it.
    EXPECT_EQ(view.Text(Control::Edit1), "0.02");
    EXPECT_EQ(view.Text(Control::Edit2), "1");
    EXPECT_DOUBLE_EQ(static_cast<double>(state.MinV), 0.02);
    EXPECT_DOUBLE_EQ(static_cast<double>(state.MaxV), 1.0);
    ASSERT_EQ(state.MyParams.size(), 1u);
    EXPECT_EQ(state.MyParams[0], DefaultRecord(static_cast<double>(state.MinV), static_cast<double>(state.MaxV)));

    EXPECT_EQ(state.TModel_I, 1);
    EXPECT_EQ(view.Text(Control::Label10), "1");
    EXPECT_EQ(view.Text(Control::Label12), "1");
    EXPECT_FALSE(view.Enabled(Control::Button5));
    EXPECT_FALSE(view.Enabled(Control::Button6));

    EXPECT_EQ(SeriesOf(SeriesId::MainChart3LineSeries1), (Points{{0, 0}, {10, 100}}));
    EXPECT_EQ(SeriesOf(SeriesId::MainChart3LineSeries2), (Points{{0, 0}, {10, 100}}));
    EXPECT_EQ(SeriesOf(SeriesId::PlotsChart3LineSeries1), (Points{{0, 0.1}, {100, 0.1}}));

    // Sub-model 1 resampled at the interval shown after the data load.
    ASSERT_EQ(view.Text(Control::Edit3), "0.5");
    EXPECT_EQ(state.XStep, 0.5L);
    ExpectResampledOn(Grid(0, 0.5, 21));

    EXPECT_EQ(view.Text(Control::Edit4), "7");
    EXPECT_EQ(view.Text(Control::Edit5), "3");
    EXPECT_TRUE(view.Checked(Control::CheckBox1));
    EXPECT_EQ(view.SelectedIndex(Control::ComboBox3), 1);
    EXPECT_EQ(state.CostMethodInd, 1);
}

TEST_F(TimeModelTest, ThreeTiePointsGiveTwoDefaultRecordsAndRateSteps) {
    ASSERT_TRUE(LoadTimeModel({0, 4, 10}, {0, 50, 100}));

    ASSERT_EQ(state.MyParams.size(), 2u);
    const TMyParams expected = DefaultRecord(static_cast<double>(state.MinV), static_cast<double>(state.MaxV));
    EXPECT_EQ(state.MyParams[0], expected);
    EXPECT_EQ(state.MyParams[1], expected);
    EXPECT_EQ(view.Text(Control::Edit1), "0.02");
    EXPECT_EQ(view.Text(Control::Edit2), "1");
    EXPECT_EQ(view.Text(Control::Label12), "2");
    EXPECT_FALSE(view.Enabled(Control::Button5));
    EXPECT_TRUE(view.Enabled(Control::Button6));
    const double r1 = 4.0 / 50.0, r2 = 6.0 / 50.0;
    EXPECT_EQ(SeriesOf(SeriesId::PlotsChart3LineSeries1), (Points{{0, r1}, {50, r1}, {50, r2}, {100, r2}}));
    EXPECT_EQ(SeriesOf(SeriesId::MainChart3LineSeries2), (Points{{0, 0}, {4, 50}}));
    ExpectResampledOn(Grid(0, 0.5, 9));
}

TEST_F(TimeModelTest, ResultMapsEveryDataSampleThroughTheTiePoints) {
    // Data run from 0 to 12, beyond both the first and the last tie point.
    ASSERT_TRUE(LoadTimeModel({1, 4, 10}, {10, 50, 100}));

    ASSERT_EQ(state.Result.Rows(), state.N_Data);
    ASSERT_EQ(state.Result.Cols(), 4);
    Points drawn;
    for (int k = 0; k < state.N_Data; ++k) {
        const double x = state.Data_T[k];
        EXPECT_EQ(state.Result[k][0], x);
        EXPECT_DOUBLE_EQ(state.Result[k][1], Lerp(state.TModel, state.TModel_T, x)) << "at " << x;
        EXPECT_EQ(state.Result[k][2], state.Data[k]);
        EXPECT_NEAR(state.Result[k][3], Lerp(state.Target_T, state.Target, state.Result[k][1]), 1e-12) << "at " << x;
        drawn.emplace_back(state.Result[k][1], state.Data[k]);
    }
    // Extended along the first and the last segment.
    EXPECT_DOUBLE_EQ(state.Result[0][1], 10 - 40.0 / 3);
    EXPECT_DOUBLE_EQ(state.Result[state.N_Data - 1][1], 100 + 2 * (50.0 / 6));
    EXPECT_DOUBLE_EQ(state.Result[8][1], 50.0);  // data at 4 sit on the middle tie point
    EXPECT_EQ(SeriesOf(SeriesId::Chart2LineSeries2), drawn);
}

TEST_F(TimeModelTest, ResamplingGridEndsOnTheSubModelEnd) {
    ASSERT_TRUE(LoadTimeModel({0, 1, 10}, {0, 10, 100}));
    struct Case {
        const char* interval;
        std::vector<double> grid;
    };
    const Case cases[] = {
        {"0.3", {0, 0.3, 0.6, 1}},  // last interval 0.4
        {"0.25", {0, 0.25, 0.5, 0.75, 1}},
        {"0.1", {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}},  // j x 0.1 in extended precision
        {"0.4", {0, 0.4, 1}},
        {"1", {0, 1}},
        {"2", {1}},  // larger than the sub-model: one point, at its end
        {" 1e3 ", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        view.SetText(Control::Edit3, c.interval);
        lumbo::ResampleTM(state, view);
        EXPECT_EQ(state.XStep, *lumbo::ParseDecimal(c.interval));
        ExpectResampledOn(c.grid);
    }
}

TEST_F(TimeModelTest, SecondTimeModelReplacesTheFirst) {
    ASSERT_TRUE(LoadTimeModel({0, 1, 4, 10}, {0, 10, 40, 100}));
    ASSERT_TRUE(lumbo::SelectSubModel(state, view, 3));
    state.MyParams[2].WindowLength = 9;  // as a run of sub-model 3 would store
    state.MyParams[2].CostMethod = 1;

    ASSERT_TRUE(LoadTimeModel({0, 6, 12}, {0, 40, 120}));

    EXPECT_EQ(state.N_TModel, 3);
    EXPECT_EQ(SeriesOf(SeriesId::MainChart3LineSeries1), (Points{{0, 0}, {6, 40}, {12, 120}}));
    EXPECT_EQ(SeriesOf(SeriesId::PlotsChart3LineSeries1),
              (Points{{0, 6.0 / 40}, {40, 6.0 / 40}, {40, 6.0 / 80}, {120, 6.0 / 80}}));
    // Mean rate 0.1 again.
    ASSERT_EQ(state.MyParams.size(), 2u);
    EXPECT_EQ(state.MyParams[1], DefaultRecord(static_cast<double>(state.MinV), static_cast<double>(state.MaxV)));
    // Back on sub-model 1.
    EXPECT_EQ(state.TModel_I, 1);
    EXPECT_EQ(view.Text(Control::Label10), "1");
    EXPECT_EQ(view.Text(Control::Label12), "2");
    EXPECT_FALSE(view.Enabled(Control::Button5));
    EXPECT_TRUE(view.Enabled(Control::Button6));
    EXPECT_EQ(SeriesOf(SeriesId::MainChart3LineSeries2), (Points{{0, 0}, {6, 40}}));
    ExpectResampledOn(Grid(0, 0.5, 13));

    // Loading the first model again draws its rates in place of these.
    ASSERT_TRUE(LoadTimeModel({0, 1, 4, 10}, {0, 10, 40, 100}));
    const double r1 = 1.0 / 10, r2 = 3.0 / 30, r3 = 6.0 / 60;
    EXPECT_EQ(SeriesOf(SeriesId::PlotsChart3LineSeries1),
              (Points{{0, r1}, {10, r1}, {10, r2}, {40, r2}, {40, r3}, {100, r3}}));
}

TEST_F(TimeModelTest, TimeModelNeedsDataAndTarget) {
    for (bool withData : {false, true}) {
        state = lumbo::WorkingState{};
        lumbo::InitialiseWorkingState(state);
        if (withData) {
            ASSERT_TRUE(LoadData(dataT, dataV));
        }
        view.messages.clear();
        EXPECT_FALSE(LoadTimeModel({0, 10}, {0, 100}));
        EXPECT_EQ(view.messages, std::vector<std::string>{"Import Data and Target first!"});
        EXPECT_TRUE(state.TModel.empty());
        EXPECT_TRUE(state.MyParams.empty());
        EXPECT_EQ(state.Result.Rows(), 0);
    }
}

TEST_F(TimeModelTest, RefusedTimeModelChangesNothing) {
    LoadFourTiePoints();
    ASSERT_TRUE(lumbo::SelectSubModel(state, view, 2));
    view.SetText(Control::Edit1, "0.5");  // typed, not yet run
    state.MyParams[1].Elasticity = 7;

    struct Case {
        const char* name;
        const char* content;  // nullptr: a file that does not exist
        const char* mentions;
    };
    const Case cases[] = {
        {"one tie point", "0 0\n", "at least two tie points"},
        {"empty file", "", "at least two tie points"},
        {"repeated data-axis position", "0 0\n5 50\n5 60\n", "must increase"},
        {"decreasing data-axis position", "0 0\n5 50\n4 60\n", "must increase"},
        {"same target-axis position twice in a row", "0 0\n5 50\n10 50\n", "target-axis position 50"},
        {"bad line", "0 0\nfive 50\n10 100\n", "line 2"},
        {"trailing empty line", "0 0\n10 100\n\n", "line 3"},
        {"missing file", nullptr, "missing-tmodel.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.content ? dir.Write("refused-tmodel.txt", c.content) : dir.File("missing-tmodel.txt");
        const auto tModel = state.TModel, tModelT = state.TModel_T, data1T = state.Data1_T, data1 = state.Data1;
        const auto records = state.MyParams;
        const std::vector<double> result(state.Result.Data(),
                                         state.Result.Data() + size_t(state.Result.Rows()) * state.Result.Cols());
        const long double minV = state.MinV, maxV = state.MaxV, xStep = state.XStep;
        const Points tiePoints = SeriesOf(SeriesId::MainChart3LineSeries1);
        const Points current = SeriesOf(SeriesId::MainChart3LineSeries2);
        const Points rates = SeriesOf(SeriesId::PlotsChart3LineSeries1);
        const Points onTarget = SeriesOf(SeriesId::Chart2LineSeries2);
        const Points resampled = SeriesOf(SeriesId::Chart1LineSeries2);
        view.consoleLines.clear();
        view.messages.clear();

        if (c.content) {
            try {
                lumbo::ReadTM(state, view, path);
                ADD_FAILURE() << "not refused";
            } catch (const InputError& e) {
                EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
            EXPECT_TRUE(view.consoleLines.empty());
        } else {
            EXPECT_FALSE(lumbo::ReadTM(state, view, path));
            ASSERT_EQ(view.consoleLines.size(), 1u);
            EXPECT_EQ(view.consoleLines[0].rfind("File handling error occurred. Details: ", 0), 0u);
            EXPECT_NE(view.consoleLines[0].find(c.mentions), std::string::npos) << view.consoleLines[0];
        }
        EXPECT_TRUE(view.messages.empty());

        EXPECT_EQ(state.TModel, tModel);
        EXPECT_EQ(state.TModel_T, tModelT);
        EXPECT_EQ(state.N_TModel, 4);
        EXPECT_EQ(state.TModel_I, 2);
        EXPECT_EQ(state.MyParams, records);
        EXPECT_EQ(std::vector<double>(state.Result.Data(),
                                      state.Result.Data() + size_t(state.Result.Rows()) * state.Result.Cols()),
                  result);
        EXPECT_EQ(state.Data1_T, data1T);
        EXPECT_EQ(state.Data1, data1);
        EXPECT_EQ(state.N_Data1, static_cast<int32_t>(data1T.size()));
        EXPECT_EQ(state.MinV, minV);
        EXPECT_EQ(state.MaxV, maxV);
        EXPECT_EQ(state.XStep, xStep);
        EXPECT_EQ(view.Text(Control::Edit1), "0.5");
        EXPECT_EQ(view.Text(Control::Label10), "2");
        EXPECT_EQ(view.Text(Control::Label12), "3");
        EXPECT_TRUE(view.Enabled(Control::Button5));
        EXPECT_TRUE(view.Enabled(Control::Button6));
        EXPECT_EQ(SeriesOf(SeriesId::MainChart3LineSeries1), tiePoints);
        EXPECT_EQ(SeriesOf(SeriesId::MainChart3LineSeries2), current);
        EXPECT_EQ(SeriesOf(SeriesId::PlotsChart3LineSeries1), rates);
        EXPECT_EQ(SeriesOf(SeriesId::Chart2LineSeries2), onTarget);
        EXPECT_EQ(SeriesOf(SeriesId::Chart1LineSeries2), resampled);
    }
}

const char* const kUnusableIntervals[] = {"abc", "", "0", "-0.5", "1e-12", "0.5.", "nan"};

TEST_F(TimeModelTest, UnusableIntervalStillLoadsTheTimeModelWithAnEmptyGrid) {
    for (const char* interval : kUnusableIntervals) {
        SCOPED_TRACE(interval);
        view.SetText(Control::Edit3, "0.5");
        LoadFourTiePoints();  // leaves a grid to be emptied
        ASSERT_GT(state.N_Data1, 0);
        const long double xStep = state.XStep;
        view.SetText(Control::Edit3, interval);
        view.messages.clear();

        ASSERT_TRUE(LoadTimeModel({0, 5, 10}, {0, 50, 100}));

        EXPECT_EQ(state.N_TModel, 3);
        EXPECT_EQ(state.TModel_I, 1);
        EXPECT_EQ(state.MyParams.size(), 2u);
        EXPECT_EQ(state.Result.Rows(), state.N_Data);
        EXPECT_EQ(SeriesOf(SeriesId::MainChart3LineSeries2), (Points{{0, 0}, {5, 50}}));
        EXPECT_EQ(state.N_Data1, 0);
        EXPECT_TRUE(state.Data1_T.empty());
        EXPECT_TRUE(state.Data1.empty());
        EXPECT_TRUE(state.Data1_T1.empty());
        EXPECT_TRUE(SeriesOf(SeriesId::Chart1LineSeries2).empty());
        EXPECT_EQ(state.XStep, xStep);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_NE(view.messages[0].find("Data resampling interval"), std::string::npos) << view.messages[0];
        EXPECT_NE(view.messages[0].find(std::string("\"") + interval + "\""), std::string::npos) << view.messages[0];
    }
}

TEST_F(TimeModelTest, ResampleRefusesUnusableIntervalBeforeChangingAnything) {
    LoadFourTiePoints();
    for (const char* interval : kUnusableIntervals) {
        SCOPED_TRACE(interval);
        const auto data1T = state.Data1_T, data1 = state.Data1, data1T1 = state.Data1_T1;
        const int32_t nData1 = state.N_Data1;
        const long double xStep = state.XStep;
        const Points resampled = SeriesOf(SeriesId::Chart1LineSeries2);
        view.SetText(Control::Edit3, interval);

        EXPECT_THROW(lumbo::ResampleTM(state, view), InputError);

        EXPECT_EQ(state.Data1_T, data1T);
        EXPECT_EQ(state.Data1, data1);
        EXPECT_EQ(state.Data1_T1, data1T1);
        EXPECT_EQ(state.N_Data1, nData1);
        EXPECT_EQ(state.XStep, xStep);
        EXPECT_EQ(SeriesOf(SeriesId::Chart1LineSeries2), resampled);
    }
}

// Tie points can reach the state without the loader's checks (an edited or
// damaged project); the grid planner itself refuses a grid of no points
// rather than writing before its start.
TEST_F(TimeModelTest, ResampleRefusesASubModelThatEndsBeforeItStarts) {
    LoadFourTiePoints();
    const auto data1T = state.Data1_T, data1 = state.Data1;
    for (const double end : {-0.5, -2.0, -1e300}) {
        SCOPED_TRACE(end);
        state.TModel[1] = end;  // sub-model 1 from 0 back to `end`, interval 0.5
        try {
            lumbo::ResampleTM(state, view);
            ADD_FAILURE() << "accepted";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find("gives no data grid"), std::string::npos) << e.what();
        }
        EXPECT_EQ(state.Data1_T, data1T);
        EXPECT_EQ(state.Data1, data1);
    }
}

}  // namespace
}  // namespace lumbo_core_test
