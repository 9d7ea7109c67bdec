// Loading the data and the target series: what they store and draw, and the
// files they refuse without touching anything.
#include "core/series_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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

// Everything a reader may change, taken before and after a refused load.
struct Snapshot {
    // The field names follow the state members and controls that Take copies into them. For the
    // two charts, ExpectSame compares only some range fields: fixed and lo for the data chart, and
    // fixed and hi for the data-target chart.
    std::vector<double> dataT, data, dataOriginal, targetT, target, targetOriginal, result;
    int32_t nData, nTarget, tModelI, resultRows;
    long double xStep, xStepOriginal, tStepOriginal, fl, fh, meanV, stdV;
    std::string edit3, hf, label10, label12;
    bool previousEnabled, nextEnabled;
    Points dataSeries, data1Series, targetSeries, dataOnTargetSeries;
    lumbo::testing::Range chart1, chart2;
};

// Adds to the shared fixture a full snapshot of what a reader may touch. A refused load can then
// be checked against that snapshot field by field.
class SeriesReadersTest : public CoreFixture {
protected:
    // Copies each member by value. The result matrix is flattened row by row over Rows() * Cols()
    // cells, so a change of shape shows up both in resultRows and in the length of this vector.
    Snapshot Take() {
        Snapshot s;
        s.dataT = state.dataDepths;
        s.data = state.dataValues;
        s.dataOriginal = state.dataAsRead;
        s.targetT = state.targetTimes;
        s.target = state.targetValues;
        s.targetOriginal = state.targetAsRead;
        s.result.assign(state.result.Data(), state.result.Data() + size_t(state.result.Rows()) * state.result.Cols());
        s.nData = state.dataCount;
        s.nTarget = state.targetCount;
        s.tModelI = state.currentSubModel;
        s.resultRows = state.result.Rows();
        s.xStep = state.dataStep;
        s.xStepOriginal = state.dataMeanStep;
        s.tStepOriginal = state.targetMeanStep;
        s.fl = state.filterLow;
        s.fh = state.filterHigh;
        s.meanV = state.lastMean;
        s.stdV = state.lastDeviation;
        s.edit3 = view.Text(Control::DataInterval);
        s.hf = view.Text(Control::FilterHigh);
        s.label10 = view.Text(Control::SubModelNumber);
        s.label12 = view.Text(Control::SubModelCount);
        s.previousEnabled = view.Enabled(Control::PreviousButton);
        s.nextEnabled = view.Enabled(Control::NextButton);
        s.dataSeries = SeriesOf(SeriesId::DataSeries);
        s.data1Series = SeriesOf(SeriesId::ResampledData);
        s.targetSeries = SeriesOf(SeriesId::TargetSeries);
        s.dataOnTargetSeries = SeriesOf(SeriesId::DataOnTargetAxis);
        s.chart1 = view.ChartRange(ChartId::DataChart);
        s.chart2 = view.ChartRange(ChartId::DataTargetChart);
        return s;
    }

    // Every field uses EXPECT rather than ASSERT, so one refused load reports every field it
    // changed. The trace string names the case that did it.
    static void ExpectSame(const Snapshot& a, const Snapshot& b, const std::string& why) {
        SCOPED_TRACE(why);
        EXPECT_EQ(a.dataT, b.dataT);
        EXPECT_EQ(a.data, b.data);
        EXPECT_EQ(a.dataOriginal, b.dataOriginal);
        EXPECT_EQ(a.targetT, b.targetT);
        EXPECT_EQ(a.target, b.target);
        EXPECT_EQ(a.targetOriginal, b.targetOriginal);
        EXPECT_EQ(a.result, b.result);
        EXPECT_EQ(a.nData, b.nData);
        EXPECT_EQ(a.nTarget, b.nTarget);
        EXPECT_EQ(a.tModelI, b.tModelI);
        EXPECT_EQ(a.resultRows, b.resultRows);
        EXPECT_EQ(a.xStep, b.xStep);
        EXPECT_EQ(a.xStepOriginal, b.xStepOriginal);
        EXPECT_EQ(a.tStepOriginal, b.tStepOriginal);
        EXPECT_EQ(a.fl, b.fl);
        EXPECT_EQ(a.fh, b.fh);
        EXPECT_EQ(a.meanV, b.meanV);
        EXPECT_EQ(a.stdV, b.stdV);
        EXPECT_EQ(a.edit3, b.edit3);
        EXPECT_EQ(a.hf, b.hf);
        EXPECT_EQ(a.label10, b.label10);
        EXPECT_EQ(a.label12, b.label12);
        EXPECT_EQ(a.previousEnabled, b.previousEnabled);
        EXPECT_EQ(a.nextEnabled, b.nextEnabled);
        EXPECT_EQ(a.dataSeries, b.dataSeries);
        EXPECT_EQ(a.data1Series, b.data1Series);
        EXPECT_EQ(a.targetSeries, b.targetSeries);
        EXPECT_EQ(a.dataOnTargetSeries, b.dataOnTargetSeries);
        EXPECT_EQ(a.chart1.fixed, b.chart1.fixed);
        EXPECT_EQ(a.chart1.lo, b.chart1.lo);
        EXPECT_EQ(a.chart2.fixed, b.chart2.fixed);
        EXPECT_EQ(a.chart2.hi, b.chart2.hi);
    }

    // Data, target and a time model of three sub-models with sub-model 3
    // current, and both plots' ranges fixed (as navigation leaves them).
    void LoadEverythingAtSubModelThree() {
        LoadStandardSeries();
        LoadFourTiePoints();
        // These ASSERTs stop the test early unless the set-up leaves sub-model 3 current with both
        // ranges fixed. Later checks compare against exactly that starting point.
        ASSERT_TRUE(lumbo::SelectSubModel(state, view, 3));
        ASSERT_TRUE(view.ChartRange(ChartId::DataChart).fixed);
        ASSERT_TRUE(view.ChartRange(ChartId::DataTargetChart).fixed);
    }
};

TEST_F(SeriesReadersTest, DataAreStandardisedDrawnAndCopied) {
    const std::vector<double> positions = {0, 0.1, 0.2, 0.3, 0.4, 0.5};
    const std::vector<double> values = {3, 7, 1, 9, 5, 2};
    ASSERT_TRUE(LoadData(positions, values));

    EXPECT_EQ(state.dataCount, 6);
    EXPECT_EQ(state.dataDepths, positions);
    ASSERT_EQ(state.dataValues.size(), 6u);
    // Recomputes the mean and the n-1 deviation of the stored values. Standardising must bring
    // them to 0 and 1 to within rounding.
    long double sum = 0, squares = 0;
    for (double v : state.dataValues) sum += v;
    for (double v : state.dataValues) squares += (v - sum / 6) * (v - sum / 6);
    EXPECT_NEAR(static_cast<double>(sum / 6), 0.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(std::sqrt(squares / 5)), 1.0, 1e-15);
    // Worked numbers: 3, 7, 1, 9, 5 and 2 sum to 27, so the mean is 4.5. The squared deviations
    // 2.25, 6.25, 12.25, 20.25, 0.25 and 6.25 sum to 47.5, so the deviation over n-1 = 5 is
    // sqrt(9.5), about 3.08. Each stored value is (v - 4.5) / 3.08.
    EXPECT_EQ(state.lastMean, 4.5L);
    EXPECT_NEAR(static_cast<double>(state.lastDeviation), std::sqrt(47.5 / 5), 1e-15);
    // The order of the values is kept: 9 is the largest, 1 the smallest.
    EXPECT_GT(state.dataValues[3], state.dataValues[1]);
    EXPECT_LT(state.dataValues[2], state.dataValues[5]);

    // The as-read copy holds the standardised values, not the raw numbers from the file.
    EXPECT_EQ(state.dataAsRead, state.dataValues);
    Points drawn;
    for (size_t i = 0; i < positions.size(); ++i) drawn.emplace_back(positions[i], state.dataValues[i]);
    EXPECT_EQ(SeriesOf(SeriesId::DataSeries), drawn);
    // A fresh data load leaves the data chart range unfixed. A successful load writes nothing to
    // the messages or the console.
    EXPECT_FALSE(view.ChartRange(ChartId::DataChart).fixed);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(view.consoleLines.empty());
}

TEST_F(SeriesReadersTest, MeanStepSetsIntervalEditAndNyquistBand) {
    struct Case {
        std::vector<double> positions;
        const char* interval;  // "Data resampling interval"
        const char* hf;        // "HF"
    };
    // Each HF is 1 / (2 * step). For example, 1 / (2 * 0.012345) is about 40.5022, and the last
    // case's step (0.5 - -3) / 3, about 1.1667, gives 0.4286. The cases show the interval edit at
    // four decimals, so a step of 0.00004 shows as "0".
    const Case cases[] = {
        {{0, 0.012345, 0.02469}, "0.0123", "40.5022"},
        {{0, 0.01, 0.02}, "0.01", "50"},
        {{0, 0.00004, 0.00008}, "0", "12500"},
        {{10, 12, 14, 16}, "2", "0.25"},
        {{-3, -2.5, -1, 0.5}, "1.1667", "0.4286"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        std::vector<double> values(c.positions.size());
        // The values run 0, 1.25, 0.5, 1.75 and so on. They are never all equal, so no case is
        // refused for its values and only the step is under test.
        for (size_t i = 0; i < values.size(); ++i) values[i] = double(i % 2) + 0.25 * double(i);
        ASSERT_TRUE(LoadData(c.positions, values));
        // The mean step is the span over n - 1 gaps. For example, (16 - 10) / 3 gives 2.
        const double meanStep = (c.positions.back() - c.positions.front()) / double(c.positions.size() - 1);
        EXPECT_EQ(state.dataStep, static_cast<long double>(meanStep));  // not rounded
        EXPECT_EQ(state.dataMeanStep, static_cast<long double>(meanStep));
        EXPECT_EQ(view.Text(Control::DataInterval), c.interval);
        EXPECT_EQ(view.Text(Control::FilterHigh), c.hf);
        EXPECT_EQ(state.filterLow, 0);
        // The stored high edge, formatted, matches the edit text, so the field and the edit agree.
        EXPECT_EQ(lumbo::FormatGeneral(state.filterHigh), c.hf);
    }
    EXPECT_EQ(view.Text(Control::FilterLow), "0");  // "LF" is left alone
}

TEST_F(SeriesReadersTest, DataPositionsThatDoNotIncreaseAreRefusedWithNothingChanged) {
    // A good series is loaded first, so a refused load would have real data, chart points and
    // edits to spoil.
    ASSERT_TRUE(LoadData({0, 1, 2, 3}, {1, 4, 2, 8}));
    const struct {
        std::vector<double> positions;
        const char* advice;  // the first pair out of order, by line
    } cases[] = {
        {{0.1, 0.2, 0.2}, "lines 2 and 3 hold 0.2 and 0.2"},
        {{0.3, 0.2, 0.1}, "lines 1 and 2 hold 0.3 and 0.2"},
        {{0, 1, 0.5, 2}, "lines 2 and 3 hold 1 and 0.5"},
        {{0, 1, 2, 2}, "lines 3 and 4 hold 2 and 2"},
    };
    for (const auto& c : cases) {
        const std::vector<double>& positions = c.positions;
        // Messages and advice are cleared for each case, so the single message and advice line
        // checked belong to that case alone.
        view.messages.clear();
        view.advice.clear();
        const Snapshot before = Take();
        EXPECT_FALSE(LoadData(positions, std::vector<double>(positions.size(), 0.0)));
        // All-zero values would be refused too: the sampling check comes first.
        EXPECT_EQ(view.messages, std::vector<std::string>{"Wrong data sampling!"});
        ASSERT_EQ(view.advice.size(), 1u);
        EXPECT_NE(view.advice[0].find(c.advice), std::string::npos) << view.advice[0];
        ExpectSame(before, Take(), "positions starting " + std::to_string(positions[0]));
    }
}

TEST_F(SeriesReadersTest, RefusedFilesLeaveBothSeriesWhole) {
    // With data, target, tie points and navigation all set, any refused read that touched anything
    // would show in the snapshot.
    LoadEverythingAtSubModelThree();
    struct Case {
        const char* name;
        bool target;            // ReadTarget, else ReadData
        const char* content;    // written to the file unless path is given
        const char* path;       // "missing", "folder", "" or nullptr
        bool inputError;        // InputError, else a file-handling line
        const char* mentions;   // part of the error text
    };
    // There are two ways to refuse. Content problems throw InputError naming the path and the
    // fault, and file-access problems return false with one console line. A header word, a
    // trailing blank line or a CRLF single line counts as content. Target positions may run either
    // way, but none may repeat.
    const Case cases[] = {
        {"data: missing file", false, nullptr, "missing", false, "missing.txt"},
        {"data: empty name", false, nullptr, "", false, ""},
        {"data: a folder", false, nullptr, "folder", false, "folder"},
        {"data: bad line", false, "0 1\n1 2\n2 two\n", nullptr, true, "line 3"},
        {"data: header", false, "depth value\n0 1\n1 2\n", nullptr, true, "depth"},
        {"data: one line", false, "0 1\n", nullptr, true, "1 line"},
        {"data: empty file", false, "", nullptr, true, "0 lines"},
        {"data: all values equal", false, "0 5\n1 5\n2 5\n", nullptr, true, "equal"},
        {"data: trailing empty line", false, "0 1\n1 2\n\n", nullptr, true, "line 3"},
        {"target: missing file", true, nullptr, "missing", false, "missing.txt"},
        {"target: empty name", true, nullptr, "", false, ""},
        {"target: a folder", true, nullptr, "folder", false, "folder"},
        {"target: bad line", true, "0 1\n1 x\n", nullptr, true, "line 2"},
        {"target: one line", true, "0 1\r\n", nullptr, true, "1 line"},
        {"target: all values equal", true, "0 -2\n1 -2\n", nullptr, true, "equal"},
        {"target: repeated position", true, "0 1\n1 2\n0.5 3\n1 4\n", nullptr, true, "more than once"},
        {"target: repeated position, decreasing", true, "3 1\n2 2\n2 3\n", nullptr, true, "more than once"},
    };
    for (const Case& c : cases) {
        std::string path;
        // A content case writes a file. "missing" only names a file, and "folder" makes a
        // directory. With neither, path stays empty.
        if (c.content) {
            path = dir.Write("refused.txt", c.content);
        } else if (std::string(c.path) == "missing") {
            path = dir.File("missing.txt");
        } else if (std::string(c.path) == "folder") {
            path = dir.File("folder");
            // The second folder case finds the directory already there. create_directory then
            // returns false without throwing, and the same path is reused.
            std::filesystem::create_directory(path);
        }
        view.messages.clear();
        view.consoleLines.clear();
        const Snapshot before = Take();
        auto read = [&] {
            // Both readers go through one lambda, so data and target face the same checks and
            // expectations.
            return c.target ? lumbo::ReadTarget(state, view, path) : lumbo::ReadData(state, view, path);
        };
        if (c.inputError) {
            try {
                read();
                // Reaching this line means nothing was thrown. ADD_FAILURE records that and lets
                // the loop go on to later cases.
                ADD_FAILURE() << c.name << ": not refused";
            } catch (const InputError& e) {
                EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.name << ": " << e.what();
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << c.name << ": " << e.what();
            }
            // A thrown refusal leaves the console empty; only the refusals that return false write
            // a line.
            EXPECT_TRUE(view.consoleLines.empty()) << c.name;
        } else {
            EXPECT_FALSE(read()) << c.name;
            ASSERT_EQ(view.consoleLines.size(), 1u) << c.name;
            const std::string& line = view.consoleLines[0];
            // rfind with position 0 can only match at index 0, so this checks that the line begins
            // with the prefix.
            EXPECT_EQ(line.rfind("File handling error occurred. Details: ", 0), 0u) << line;
            EXPECT_NE(line.find(c.mentions), std::string::npos) << c.name << ": " << line;
        }
        // Neither kind of refusal puts up a message box entry.
        EXPECT_TRUE(view.messages.empty()) << c.name;
        ExpectSame(before, Take(), c.name);
    }
}

TEST_F(SeriesReadersTest, DecreasingTargetLoadsWithNegativeStep) {
    ASSERT_TRUE(LoadData({0, 1, 2}, {1, 3, 2}));
    // Keeps the data's interval text and high filter edge, to show that a target load leaves them
    // alone.
    const std::string edit3 = view.Text(Control::DataInterval);
    const long double fh = state.filterHigh;
    ASSERT_TRUE(LoadTarget({0.3, 0.2, 0.1}, {5, 1, 3}));

    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(state.targetCount, 3);
    EXPECT_EQ(state.targetTimes, (std::vector<double>{0.3, 0.2, 0.1}));
    // Worked numbers: positions 0.3, 0.2, 0.1 give a mean step of (0.1 - 0.3) / 2 = -0.1. Values
    // 5, 1, 3 have mean 3 and deviation sqrt((4 + 4 + 0) / 2) = 2, giving 1, -1 and 0.
    EXPECT_EQ(state.targetMeanStep, static_cast<long double>((0.1 - 0.3) / 2));
    EXPECT_LT(state.targetMeanStep, 0);
    EXPECT_EQ(state.lastMean, 3.0L);
    EXPECT_EQ(state.targetValues[0], 1.0);  // (5 - 3) / 2
    EXPECT_EQ(state.targetValues[1], -1.0);
    EXPECT_EQ(state.targetValues[2], 0.0);
    EXPECT_EQ(state.targetAsRead, state.targetValues);
    EXPECT_EQ(SeriesOf(SeriesId::TargetSeries), (Points{{0.3, 1.0}, {0.2, -1.0}, {0.1, 0.0}}));
    // The target leaves the data's step, filter band and edits alone.
    EXPECT_EQ(view.Text(Control::DataInterval), edit3);
    EXPECT_EQ(state.filterHigh, fh);
    // targetStep stays 0 while targetMeanStep holds the -0.1.
    EXPECT_EQ(state.targetStep, 0);
}

TEST_F(SeriesReadersTest, TargetLoadReturnsToSubModelOne) {
    LoadEverythingAtSubModelThree();
    ASSERT_EQ(view.Text(Control::SubModelNumber), "3");
    ASSERT_TRUE(view.Enabled(Control::PreviousButton));
    ASSERT_FALSE(view.Enabled(Control::NextButton));

    // Negating the values gives a target that differs from the loaded one while keeping its
    // positions.
    std::vector<double> values = targetV;
    for (double& v : values) v = -v;
    ASSERT_TRUE(LoadTarget(targetT, values));

    // The count stays 3, so the tie points survive. The current sub-model goes back to 1, and the
    // buttons, the data-target range and the data-on-target series are reset with it.
    EXPECT_EQ(state.currentSubModel, 1);
    EXPECT_EQ(view.Text(Control::SubModelNumber), "1");
    EXPECT_EQ(view.Text(Control::SubModelCount), "3");
    EXPECT_FALSE(view.Enabled(Control::PreviousButton));
    EXPECT_TRUE(view.Enabled(Control::NextButton));
    EXPECT_FALSE(view.ChartRange(ChartId::DataTargetChart).fixed);
    EXPECT_TRUE(SeriesOf(SeriesId::DataOnTargetAxis).empty());
}

TEST_F(SeriesReadersTest, DataReloadedOverTimeModelKeepsOneResultRowPerSample) {
    LoadStandardSeries();
    // The two tie points (0, 0) and (10, 100) map depth d to time 10d.
    ASSERT_TRUE(LoadTimeModel({0, 10}, {0, 100}));
    // Before the reload there is one result row per standard data sample.
    ASSERT_EQ(state.result.Rows(), 25);

    // Grid(0, 0.25, 41) is expected to cover 0 to 10, so every new sample lies inside the time
    // model.
    const std::vector<double> positions = Grid(0, 0.25, 41);
    std::vector<double> values;
    for (double x : positions) values.push_back(std::cos(x));
    ASSERT_TRUE(LoadData(positions, values));

    // The result is rebuilt with one row per new sample, in four columns: depth, time, data value,
    // and target at that time. For row 4: depth 1, time 10, the standardised cos(1), and the
    // target interpolated at 10.
    ASSERT_EQ(state.result.Rows(), 41);
    ASSERT_EQ(state.result.Cols(), 4);
    for (int k = 0; k < 41; ++k) {
        EXPECT_EQ(state.result[k][0], positions[k]);
        EXPECT_DOUBLE_EQ(state.result[k][1], 10 * positions[k]);
        EXPECT_EQ(state.result[k][2], state.dataValues[k]);
        // Interpolation is compared within 1e-12, not exactly.
        EXPECT_NEAR(state.result[k][3], Lerp(state.targetTimes, state.targetValues, state.result[k][1]), 1e-12);
    }
    EXPECT_EQ(SeriesOf(SeriesId::DataOnTargetAxis).size(), 41u);
}

}  // namespace
}  // namespace lumbo_core_test
