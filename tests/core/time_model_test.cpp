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
using lumbo::SubModelSettings;

// The record a freshly loaded time model is expected to give each sub-model: the given rate
// limits, window length 1, hiatuses off, cost method 0 and elasticity 100, whatever the controls
// show.
SubModelSettings DefaultRecord(double minRate, double maxRate) {
    SubModelSettings record;
    record.minRate = minRate;
    record.maxRate = maxRate;
    record.windowLength = 1;
    record.allowHiatuses = false;
    record.costMethod = 0;
    record.elasticity = 100;
    return record;
}

class TimeModelTest : public CoreFixture {
protected:
    // Each test starts with the fixture's standard data and target loaded, so a time model can be
    // loaded at once; the data run from 0 to 12 at steps of 0.5.
    void SetUp() override { LoadStandardSeries(); }

    // The resampled data of the current sub-model agree with the grid, with
    // the data interpolated there, and with what the "Data" chart shows.
    void ExpectResampledOn(const std::vector<double>& grid) {
        // Asserted first so that the loop below never indexes past the end of a shorter vector.
        ASSERT_EQ(state.gridCount, static_cast<int32_t>(grid.size()));
        EXPECT_EQ(state.gridDepths, grid);
        ASSERT_EQ(state.gridData.size(), grid.size());
        EXPECT_EQ(state.gridTimes.size(), grid.size());
        Points drawn;
        for (size_t j = 0; j < grid.size(); ++j) {
            // Each grid value must equal the data interpolated at that grid depth, within 1e-12
            // for rounding.
            EXPECT_NEAR(state.gridData[j], Lerp(state.dataDepths, state.dataValues, grid[j]), 1e-12)
                << "at " << grid[j];
            drawn.emplace_back(state.gridDepths[j], state.gridData[j]);
        }
        // The chart must show one (depth, value) point per grid depth, in grid order.
        EXPECT_EQ(SeriesOf(SeriesId::ResampledData), drawn);
    }
};

TEST_F(TimeModelTest, TwoTiePointsGiveOneDefaultSubModel) {
    // Settings the time model must not touch.
    view.SetText(Control::WindowLength, "7");
    view.SetText(Control::Elasticity, "3");
    view.SetChecked(Control::AllowHiatuses, true);
    view.SetSelectedIndex(Control::CostMethod, 1);
    state.costMethod = 1;

    ASSERT_TRUE(LoadTimeModel({0, 10}, {0, 100}));

    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(state.tiePointCount, 2);
    EXPECT_EQ(state.tieDepths, (std::vector<double>{0, 10}));
    EXPECT_EQ(state.tieTimes, (std::vector<double>{0, 100}));
    // Mean rate 0.1: limits a fifth and ten times of it.
    EXPECT_EQ(view.Text(Control::MinRate), "0.02");
    EXPECT_EQ(view.Text(Control::MaxRate), "1");
    EXPECT_DOUBLE_EQ(static_cast<double>(state.minRate), 0.02);
    EXPECT_DOUBLE_EQ(static_cast<double>(state.maxRate), 1.0);
    // One sub-model per pair of neighbouring tie points, so two points give one record.
    ASSERT_EQ(state.subModelSettings.size(), 1u);
    EXPECT_EQ(state.subModelSettings[0],
              DefaultRecord(static_cast<double>(state.minRate), static_cast<double>(state.maxRate)));

    EXPECT_EQ(state.currentSubModel, 1);
    EXPECT_EQ(view.Text(Control::SubModelNumber), "1");
    EXPECT_EQ(view.Text(Control::SubModelCount), "1");
    // With a single sub-model both navigation buttons stay off.
    EXPECT_FALSE(view.Enabled(Control::PreviousButton));
    EXPECT_FALSE(view.Enabled(Control::NextButton));

    EXPECT_EQ(SeriesOf(SeriesId::AgeDepthPoints), (Points{{0, 0}, {10, 100}}));
    EXPECT_EQ(SeriesOf(SeriesId::SubModelTiePoints), (Points{{0, 0}, {10, 100}}));
    // The rate is drawn as a step over age: the segment's depth span over its age span, 10 / 100 =
    // 0.1, held from age 0 to age 100.
    EXPECT_EQ(SeriesOf(SeriesId::SedimentationRate), (Points{{0, 0.1}, {100, 0.1}}));

    // Sub-model 1 resampled at the interval shown after the data load.
    ASSERT_EQ(view.Text(Control::DataInterval), "0.5");
    EXPECT_EQ(state.dataStep, 0.5L);
    // Sub-model 1 spans depths 0 to 10, so the grid has 21 depths: 0, 0.5, …, 10.
    ExpectResampledOn(Grid(0, 0.5, 21));

    EXPECT_EQ(view.Text(Control::WindowLength), "7");
    EXPECT_EQ(view.Text(Control::Elasticity), "3");
    EXPECT_TRUE(view.Checked(Control::AllowHiatuses));
    EXPECT_EQ(view.SelectedIndex(Control::CostMethod), 1);
    EXPECT_EQ(state.costMethod, 1);
}

TEST_F(TimeModelTest, ThreeTiePointsGiveTwoDefaultRecordsAndRateSteps) {
    ASSERT_TRUE(LoadTimeModel({0, 4, 10}, {0, 50, 100}));

    // Three tie points give two sub-models, and both get the same default record built from the
    // one pair of overall limits.
    ASSERT_EQ(state.subModelSettings.size(), 2u);
    const SubModelSettings expected =
        DefaultRecord(static_cast<double>(state.minRate), static_cast<double>(state.maxRate));
    EXPECT_EQ(state.subModelSettings[0], expected);
    EXPECT_EQ(state.subModelSettings[1], expected);
    EXPECT_EQ(view.Text(Control::MinRate), "0.02");
    EXPECT_EQ(view.Text(Control::MaxRate), "1");
    EXPECT_EQ(view.Text(Control::SubModelCount), "2");
    EXPECT_FALSE(view.Enabled(Control::PreviousButton));
    // Sub-model 1 of 2 is current, so only Next is on.
    EXPECT_TRUE(view.Enabled(Control::NextButton));
    // The segment rates are 4 / 50 = 0.08 and 6 / 50 = 0.12; the step changes at age 50, where the
    // middle tie point sits.
    const double r1 = 4.0 / 50.0, r2 = 6.0 / 50.0;
    EXPECT_EQ(SeriesOf(SeriesId::SedimentationRate), (Points{{0, r1}, {50, r1}, {50, r2}, {100, r2}}));
    // The current sub-model's chart shows only its own pair of tie points, 0 to 4.
    EXPECT_EQ(SeriesOf(SeriesId::SubModelTiePoints), (Points{{0, 0}, {4, 50}}));
    // Sub-model 1 spans 0 to 4, so the grid has 9 depths at 0.5.
    ExpectResampledOn(Grid(0, 0.5, 9));
}

// The result has one row per data sample: the data depth, its age mapped through the tie points,
// the data value, and the target interpolated at that age.
TEST_F(TimeModelTest, ResultMapsEveryDataSampleThroughTheTiePoints) {
    // Data run from 0 to 12, beyond both the first and the last tie point.
    ASSERT_TRUE(LoadTimeModel({1, 4, 10}, {10, 50, 100}));

    ASSERT_EQ(state.result.Rows(), state.dataCount);
    ASSERT_EQ(state.result.Cols(), 4);
    Points drawn;
    for (int k = 0; k < state.dataCount; ++k) {
        const double x = state.dataDepths[k];
        EXPECT_EQ(state.result[k][0], x);
        EXPECT_DOUBLE_EQ(state.result[k][1], Lerp(state.tieDepths, state.tieTimes, x)) << "at " << x;
        EXPECT_EQ(state.result[k][2], state.dataValues[k]);
        EXPECT_NEAR(state.result[k][3], Lerp(state.targetTimes, state.targetValues, state.result[k][1]), 1e-12)
            << "at " << x;
        drawn.emplace_back(state.result[k][1], state.dataValues[k]);
    }
    // Extended along the first and the last segment.
    EXPECT_DOUBLE_EQ(state.result[0][1], 10 - 40.0 / 3);
    // Depth 12 lies 2 units past the last tie point, and the last segment's slope is 50 / 6, so
    // the age is 100 + 2 × 50/6.
    EXPECT_DOUBLE_EQ(state.result[state.dataCount - 1][1], 100 + 2 * (50.0 / 6));
    // Sample 8 lies at depth 8 × 0.5 = 4.
    EXPECT_DOUBLE_EQ(state.result[8][1], 50.0);  // data at 4 sit on the middle tie point
    EXPECT_EQ(SeriesOf(SeriesId::DataOnTargetAxis), drawn);
}

TEST_F(TimeModelTest, ResamplingGridEndsOnTheSubModelEnd) {
    // Sub-model 1 here spans depths 0 to 1.
    ASSERT_TRUE(LoadTimeModel({0, 1, 10}, {0, 10, 100}));
    struct Case {
        const char* interval;
        std::vector<double> grid;
    };
    // In these cases the grid keeps the whole number of intervals that fit and stretches the last
    // one to end at 1. With 0.3, three intervals fit, giving 0, 0.3, 0.6 and then 1. With 0.4, two
    // fit, giving 0, 0.4 and 1. With 2 none fit, leaving only the end point.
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
        view.SetText(Control::DataInterval, c.interval);
        lumbo::ResampleSubModel(state, view);
        // The step kept in the state is the parsed interval, and spaces around the text are
        // accepted.
        EXPECT_EQ(state.dataStep, *lumbo::ParseDecimal(c.interval));
        ExpectResampledOn(c.grid);
    }
}

TEST_F(TimeModelTest, SecondTimeModelReplacesTheFirst) {
    ASSERT_TRUE(LoadTimeModel({0, 1, 4, 10}, {0, 10, 40, 100}));
    ASSERT_TRUE(lumbo::SelectSubModel(state, view, 3));
    // These settings stand in for a run on sub-model 3; the next load must drop them, together
    // with the fourth tie point.
    state.subModelSettings[2].windowLength = 9;  // as a run of sub-model 3 would store
    state.subModelSettings[2].costMethod = 1;

    ASSERT_TRUE(LoadTimeModel({0, 6, 12}, {0, 40, 120}));

    EXPECT_EQ(state.tiePointCount, 3);
    EXPECT_EQ(SeriesOf(SeriesId::AgeDepthPoints), (Points{{0, 0}, {6, 40}, {12, 120}}));
    // The second model's rates: 6 / 40 = 0.15 up to age 40, then 6 / 80 = 0.075 up to age 120.
    EXPECT_EQ(SeriesOf(SeriesId::SedimentationRate),
              (Points{{0, 6.0 / 40}, {40, 6.0 / 40}, {40, 6.0 / 80}, {120, 6.0 / 80}}));
    // Mean rate 0.1 again.
    ASSERT_EQ(state.subModelSettings.size(), 2u);
    EXPECT_EQ(state.subModelSettings[1],
              DefaultRecord(static_cast<double>(state.minRate), static_cast<double>(state.maxRate)));
    // Back on sub-model 1.
    EXPECT_EQ(state.currentSubModel, 1);
    EXPECT_EQ(view.Text(Control::SubModelNumber), "1");
    EXPECT_EQ(view.Text(Control::SubModelCount), "2");
    EXPECT_FALSE(view.Enabled(Control::PreviousButton));
    EXPECT_TRUE(view.Enabled(Control::NextButton));
    EXPECT_EQ(SeriesOf(SeriesId::SubModelTiePoints), (Points{{0, 0}, {6, 40}}));
    ExpectResampledOn(Grid(0, 0.5, 13));

    // Loading the first model again draws its rates in place of these.
    ASSERT_TRUE(LoadTimeModel({0, 1, 4, 10}, {0, 10, 40, 100}));
    // All three rates are 0.1, but the series still holds two points per segment, six in all, so
    // it is redrawn from the new model rather than kept.
    const double r1 = 1.0 / 10, r2 = 3.0 / 30, r3 = 6.0 / 60;
    EXPECT_EQ(SeriesOf(SeriesId::SedimentationRate),
              (Points{{0, r1}, {10, r1}, {10, r2}, {40, r2}, {40, r3}, {100, r3}}));
}

TEST_F(TimeModelTest, TimeModelNeedsDataAndTarget) {
    for (bool withData : {false, true}) {
        // A fresh state, so on the first pass neither data nor target is loaded, and on the second
        // only the data is.
        state = lumbo::WorkingState{};
        lumbo::InitialiseWorkingState(state);
        if (withData) {
            ASSERT_TRUE(LoadData(dataT, dataV));
        }
        view.messages.clear();
        EXPECT_FALSE(LoadTimeModel({0, 10}, {0, 100}));
        // Refused with exactly one message, and the tie points, records and result stay empty.
        EXPECT_EQ(view.messages, std::vector<std::string>{"Import Data and Target first!"});
        EXPECT_TRUE(state.tieDepths.empty());
        EXPECT_TRUE(state.subModelSettings.empty());
        EXPECT_EQ(state.result.Rows(), 0);
    }
}

TEST_F(TimeModelTest, RefusedTimeModelChangesNothing) {
    // Four tie points give three sub-models; sub-model 2 is selected so that a refused load can be
    // seen to leave it current.
    LoadFourTiePoints();
    ASSERT_TRUE(lumbo::SelectSubModel(state, view, 2));
    // The typed control text and the edited elasticity are not in any loaded model, so only a load
    // that changes nothing keeps them.
    view.SetText(Control::MinRate, "0.5");  // typed, not yet run
    state.subModelSettings[1].elasticity = 7;

    struct Case {
        const char* name;
        const char* content;  // nullptr: a file that does not exist
        const char* mentions;
    };
    // Unlike pasted text, a file with an empty line after its points is refused at that line. Ages
    // equal at two neighbouring points are refused too.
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
        // A null content picks a path with no file behind it.
        const std::string path = c.content ? dir.Write("refused-tmodel.txt", c.content) : dir.File("missing-tmodel.txt");
        // A snapshot of everything a load would change, compared once the load has been refused.
        const auto tModel = state.tieDepths, tModelT = state.tieTimes, data1T = state.gridDepths,
                   data1 = state.gridData;
        const auto records = state.subModelSettings;
        const std::vector<double> result(state.result.Data(),
                                         state.result.Data() + size_t(state.result.Rows()) * state.result.Cols());
        const long double minV = state.minRate, maxV = state.maxRate, xStep = state.dataStep;
        const Points tiePoints = SeriesOf(SeriesId::AgeDepthPoints);
        const Points current = SeriesOf(SeriesId::SubModelTiePoints);
        const Points rates = SeriesOf(SeriesId::SedimentationRate);
        const Points onTarget = SeriesOf(SeriesId::DataOnTargetAxis);
        const Points resampled = SeriesOf(SeriesId::ResampledData);
        view.consoleLines.clear();
        view.messages.clear();

        // A file that opens but holds bad content throws InputError naming both the problem and
        // the path, and writes nothing to the console. A file that cannot be opened makes the call
        // return false and writes exactly one console line that names the file.
        if (c.content) {
            try {
                lumbo::ReadTimeModel(state, view, path);
                ADD_FAILURE() << "not refused";
            } catch (const InputError& e) {
                EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            }
            EXPECT_TRUE(view.consoleLines.empty());
        } else {
            EXPECT_FALSE(lumbo::ReadTimeModel(state, view, path));
            ASSERT_EQ(view.consoleLines.size(), 1u);
            EXPECT_EQ(view.consoleLines[0].rfind("File handling error occurred. Details: ", 0), 0u);
            EXPECT_NE(view.consoleLines[0].find(c.mentions), std::string::npos) << view.consoleLines[0];
        }
        // Neither kind of refusal shows a message box.
        EXPECT_TRUE(view.messages.empty());

        EXPECT_EQ(state.tieDepths, tModel);
        EXPECT_EQ(state.tieTimes, tModelT);
        EXPECT_EQ(state.tiePointCount, 4);
        EXPECT_EQ(state.currentSubModel, 2);
        EXPECT_EQ(state.subModelSettings, records);
        EXPECT_EQ(std::vector<double>(state.result.Data(),
                                      state.result.Data() + size_t(state.result.Rows()) * state.result.Cols()),
                  result);
        EXPECT_EQ(state.gridDepths, data1T);
        EXPECT_EQ(state.gridData, data1);
        EXPECT_EQ(state.gridCount, static_cast<int32_t>(data1T.size()));
        EXPECT_EQ(state.minRate, minV);
        EXPECT_EQ(state.maxRate, maxV);
        EXPECT_EQ(state.dataStep, xStep);
        // The text typed into the control survives, so the refused load did not write the controls
        // back either.
        EXPECT_EQ(view.Text(Control::MinRate), "0.5");
        EXPECT_EQ(view.Text(Control::SubModelNumber), "2");
        EXPECT_EQ(view.Text(Control::SubModelCount), "3");
        EXPECT_TRUE(view.Enabled(Control::PreviousButton));
        EXPECT_TRUE(view.Enabled(Control::NextButton));
        EXPECT_EQ(SeriesOf(SeriesId::AgeDepthPoints), tiePoints);
        EXPECT_EQ(SeriesOf(SeriesId::SubModelTiePoints), current);
        EXPECT_EQ(SeriesOf(SeriesId::SedimentationRate), rates);
        EXPECT_EQ(SeriesOf(SeriesId::DataOnTargetAxis), onTarget);
        EXPECT_EQ(SeriesOf(SeriesId::ResampledData), resampled);
    }
}

// Interval texts no grid accepts: not a number, empty, zero, negative, 1e-12, a second dot and
// NaN.
const char* const kUnusableIntervals[] = {"abc", "", "0", "-0.5", "1e-12", "0.5.", "nan"};

// With such an interval the time model still loads, but the grid and its chart are emptied, the
// step keeps its earlier value, and one message names the interval text in quotes.
TEST_F(TimeModelTest, UnusableIntervalStillLoadsTheTimeModelWithAnEmptyGrid) {
    for (const char* interval : kUnusableIntervals) {
        SCOPED_TRACE(interval);
        view.SetText(Control::DataInterval, "0.5");
        // Loaded with the interval 0.5 first, so that there is a grid for the bad interval to
        // empty.
        LoadFourTiePoints();  // leaves a grid to be emptied
        ASSERT_GT(state.gridCount, 0);
        const long double xStep = state.dataStep;
        view.SetText(Control::DataInterval, interval);
        view.messages.clear();

        ASSERT_TRUE(LoadTimeModel({0, 5, 10}, {0, 50, 100}));

        EXPECT_EQ(state.tiePointCount, 3);
        EXPECT_EQ(state.currentSubModel, 1);
        EXPECT_EQ(state.subModelSettings.size(), 2u);
        EXPECT_EQ(state.result.Rows(), state.dataCount);
        EXPECT_EQ(SeriesOf(SeriesId::SubModelTiePoints), (Points{{0, 0}, {5, 50}}));
        EXPECT_EQ(state.gridCount, 0);
        EXPECT_TRUE(state.gridDepths.empty());
        EXPECT_TRUE(state.gridData.empty());
        EXPECT_TRUE(state.gridTimes.empty());
        EXPECT_TRUE(SeriesOf(SeriesId::ResampledData).empty());
        EXPECT_EQ(state.dataStep, xStep);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_NE(view.messages[0].find("Data resampling interval"), std::string::npos) << view.messages[0];
        EXPECT_NE(view.messages[0].find(std::string("\"") + interval + "\""), std::string::npos) << view.messages[0];
    }
}

TEST_F(TimeModelTest, ResampleRefusesUnusableIntervalBeforeChangingAnything) {
    LoadFourTiePoints();
    for (const char* interval : kUnusableIntervals) {
        SCOPED_TRACE(interval);
        const auto data1T = state.gridDepths, data1 = state.gridData, data1T1 = state.gridTimes;
        const int32_t nData1 = state.gridCount;
        const long double xStep = state.dataStep;
        const Points resampled = SeriesOf(SeriesId::ResampledData);
        view.SetText(Control::DataInterval, interval);

        // Resampling alone throws InputError instead, and grid, count, step and chart all keep
        // their earlier values.
        EXPECT_THROW(lumbo::ResampleSubModel(state, view), InputError);

        EXPECT_EQ(state.gridDepths, data1T);
        EXPECT_EQ(state.gridData, data1);
        EXPECT_EQ(state.gridTimes, data1T1);
        EXPECT_EQ(state.gridCount, nData1);
        EXPECT_EQ(state.dataStep, xStep);
        EXPECT_EQ(SeriesOf(SeriesId::ResampledData), resampled);
    }
}

// Tie points can reach the state without the loader's checks (an edited or
// damaged project); the grid planner itself refuses a grid of no points
// rather than writing before its start.
TEST_F(TimeModelTest, ResampleRefusesASubModelThatEndsBeforeItStarts) {
    LoadFourTiePoints();
    const auto data1T = state.gridDepths, data1 = state.gridData;
    // Ends slightly, well and very far below the start of 0; each one must be refused.
    for (const double end : {-0.5, -2.0, -1e300}) {
        SCOPED_TRACE(end);
        state.tieDepths[1] = end;  // sub-model 1 from 0 back to `end`, interval 0.5
        try {
            lumbo::ResampleSubModel(state, view);
            ADD_FAILURE() << "accepted";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find("gives no data grid"), std::string::npos) << e.what();
        }
        // After the refusal the earlier grid is still in place.
        EXPECT_EQ(state.gridDepths, data1T);
        EXPECT_EQ(state.gridData, data1);
    }
}

}  // namespace
}  // namespace lumbo_core_test
