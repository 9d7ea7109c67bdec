/*
 * Tests the project file. It begins with the parameter block, then stores each series behind its
 * own Int32 count: data triples of value, position and copy; resampled data pairs; target triples;
 * and resampled target pairs. The tie points and the four-column result follow, each sized by
 * earlier counts. SaveProject needs data, target and time model. OpenProject restores every stored
 * value bit for bit, redraws the charts and shows the first sub-model record. Files whose counts,
 * length or contents do not fit are refused, and state, controls and charts stay untouched.
 */
#include "io/project_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "core/errors.h"
#include "io/param_file.h"
#include "io_fixtures.h"
#include "support/temp_dir.h"

namespace lumbo {
namespace {

using testing::ControlSnapshot;
using testing::ExtendedBytes;
using testing::MakeLoadedState;
using testing::ReadWholeFile;
using testing::RecordingView;
using testing::SameBits;
using testing::TempDir;
using Points = RecordingView::Points;

// Saves to one fixed file in dir and returns its bytes; tests compare these bytes to see whether a
// state changed.
std::string SavedProject(const WorkingState& state, const TempDir& dir) {
    RecordingView view;
    const std::string path = dir.File("saved.lmb");
    EXPECT_TRUE(SaveProject(state, view, path));
    return ReadWholeFile(path);
}

// Writes a little-endian Int32 at offset, as the file stores it.
void PatchInt32(std::string& bytes, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// Writes the double's bytes at offset in the machine's own order.
void PatchDouble(std::string& bytes, size_t offset, double value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
}

// Pairs x[i] with y[i]; y must be at least as long as x.
Points Pairs(const std::vector<double>& x, const std::vector<double>& y) {
    Points points;
    for (size_t i = 0; i < x.size(); ++i) points.emplace_back(x[i], y[i]);
    return points;
}

// Points compared by their bits, so that NaN and -0 count.
bool SamePoints(const Points& a, const Points& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

TEST(ProjectFile, LengthFollowsTheCounts) {
    TempDir dir;
    const std::string bytes = SavedProject(MakeLoadedState(100, 50, 200, 120, 3), dir);
    // 148 parameter bytes, 4 + 100 * 24 for data, 4 + 50 * 16 for resampled data, 4 + 200 * 24 for
    // target, 4 + 120 * 16 for resampled target, 3 * 16 for tie points and 100 * 4 * 8 for the
    // result add up to 13332.
    EXPECT_EQ(bytes.size(), 13332u);
    // dataCount right after the parameter block, gridCount after the data triples.
    EXPECT_EQ(bytes.substr(148, 4), std::string("\x64\0\0\0", 4));
    // 148 + 4 + 100 * 24 = 2552 is where gridCount 50 (0x32) sits.
    EXPECT_EQ(bytes.substr(152 + 2400, 4), std::string("\x32\0\0\0", 4));
}

TEST(ProjectFile, SaveAndOpenReproduceEveryStoredValueBitForBit) {
    TempDir dir;
    // More resampled data points than data samples, sub-model 2 of 3.
    const WorkingState saved = MakeLoadedState(5, 8, 6, 4, 4, 2);
    const std::string path = dir.File("round trip.lmb");
    RecordingView saveView;
    ASSERT_TRUE(SaveProject(saved, saveView, path));

    // Other counts, a cost matrix and a point on the sedimentation-rate chart show what opening
    // replaces, keeps and clears.
    WorkingState state = MakeLoadedState(3, 2, 3, 2, 3);
    state.cost.Resize(7, 3);
    state.cost[6][2] = 42;
    RecordingView view;
    view.AddPoint(SeriesId::SedimentationRate, 1, 2);  // the sedimentation rate is emptied
    OpenProject(state, view, path);

    for (auto field : {&WorkingState::dataStep, &WorkingState::targetStep, &WorkingState::dataMeanStep,
                       &WorkingState::targetMeanStep, &WorkingState::filterLow, &WorkingState::filterHigh}) {
        EXPECT_EQ(ExtendedBytes(state.*field), ExtendedBytes(saved.*field));
    }
    for (auto field : {&WorkingState::dataValues, &WorkingState::dataDepths, &WorkingState::dataAsRead,
                       &WorkingState::gridData, &WorkingState::gridDepths, &WorkingState::targetValues,
                       &WorkingState::targetTimes, &WorkingState::targetAsRead, &WorkingState::targetGrid,
                       &WorkingState::targetGridTimes, &WorkingState::tieDepths, &WorkingState::tieTimes}) {
        EXPECT_TRUE(SameBits(state.*field, saved.*field));
    }
    ASSERT_EQ(state.result.Rows(), 5);
    ASSERT_EQ(state.result.Cols(), 4);
    EXPECT_EQ(std::memcmp(state.result.Data(), saved.result.Data(), 5 * 4 * sizeof(double)), 0);
    EXPECT_EQ(state.subModelSettings, saved.subModelSettings);
    EXPECT_EQ(state.currentSubModel, 2);
    EXPECT_EQ(state.tiePointCount, 4);
    EXPECT_EQ(state.dataCount, 5);
    EXPECT_EQ(state.gridCount, 8);
    EXPECT_EQ(state.targetCount, 6);
    EXPECT_EQ(state.targetGridCount, 4);
    // gridTimes is not in the file. Opening fills it with gridCount zeros, although the saved
    // values were 3.25.
    EXPECT_EQ(state.gridTimes, std::vector<double>(8, 0.0));
    EXPECT_EQ(state.cost.Rows(), 7);  // not stored, left as it was
    EXPECT_EQ(state.cost[6][2], 42);

    // Display and controls: sub-model 2 of 3, the first record shown.
    EXPECT_EQ(view.Text(Control::SubModelNumber), "2");
    EXPECT_EQ(view.Text(Control::SubModelCount), "3");
    EXPECT_TRUE(view.Enabled(Control::PreviousButton));
    EXPECT_TRUE(view.Enabled(Control::NextButton));
    // These are the values of the first record (k = 0 in MakeLoadedState), not those of the
    // current sub-model 2.
    EXPECT_EQ(view.Text(Control::MinRate), "0.1");
    EXPECT_EQ(view.Text(Control::WindowLength), "1");
    EXPECT_FALSE(view.Checked(Control::AllowHiatuses));
    EXPECT_EQ(view.SelectedIndex(Control::CostMethod), 0);
    EXPECT_EQ(view.Text(Control::DataInterval), "0.333333333333333");

    // The series redrawn from what was read.
    EXPECT_TRUE(SamePoints(view.SeriesPoints(SeriesId::DataSeries), Pairs(saved.dataDepths, saved.dataValues)));
    EXPECT_TRUE(SamePoints(view.SeriesPoints(SeriesId::ResampledData), Pairs(saved.gridDepths, saved.gridData)));
    EXPECT_TRUE(SamePoints(view.SeriesPoints(SeriesId::TargetSeries), Pairs(saved.targetTimes, saved.targetValues)));
    EXPECT_TRUE(SamePoints(view.SeriesPoints(SeriesId::SubModelTiePoints), Pairs(saved.tieDepths, saved.tieTimes)));
    Points mapping, aligned;
    // The age–depth chart plots result columns 0 and 1, and the aligned-data chart plots result
    // column 1 against the data values.
    for (int32_t i = 0; i < 5; ++i) {
        mapping.emplace_back(saved.result[i][0], saved.result[i][1]);
        aligned.emplace_back(saved.result[i][1], saved.dataValues[i]);
    }
    EXPECT_TRUE(SamePoints(view.SeriesPoints(SeriesId::AgeDepthPoints), mapping));
    EXPECT_TRUE(SamePoints(view.SeriesPoints(SeriesId::DataOnTargetAxis), aligned));
    EXPECT_TRUE(view.SeriesPoints(SeriesId::SedimentationRate).empty());

    // Saving what was opened gives the same file again.
    EXPECT_EQ(SavedProject(state, dir), ReadWholeFile(path));
}

TEST(ProjectFile, BeginsWithTheParameterFile) {
    TempDir dir;
    const WorkingState saved = MakeLoadedState(5, 8, 6, 4, 4, 3);
    const std::string project = SavedProject(saved, dir);
    const std::string paramsPath = dir.File("params");
    SaveParams(saved, paramsPath);
    // 4 tie points give 68 + 3 * 40 = 188 bytes, equal to the parameter file of the same state.
    EXPECT_EQ(project.substr(0, 68 + 40 * 3), ReadWholeFile(paramsPath));

    // The whole project file reads as a parameter file.
    WorkingState state = MakeLoadedState(5, 8, 6, 4, 4);
    for (SubModelSettings& p : state.subModelSettings) p = SubModelSettings{};
    RecordingView view;
    // ReadParams takes the whole project file; the bytes after its parameter block do not make it
    // refuse.
    ReadParams(state, view, dir.File("saved.lmb"));
    EXPECT_EQ(state.subModelSettings, saved.subModelSettings);
    EXPECT_EQ(state.currentSubModel, 3);
}

TEST(ProjectFile, SavingNeedsDataTargetAndTimeModel) {
    TempDir dir;
    WorkingState state = MakeLoadedState(5, 8, 6, 4, 4);
    state.tieDepths.clear();
    state.tieTimes.clear();
    state.tiePointCount = 0;
    RecordingView view;
    // The save is refused with a message, and no file is made, since there are no tie points.
    EXPECT_FALSE(SaveProject(state, view, dir.File("p.lmb")));
    EXPECT_EQ(view.messages, std::vector<std::string>{"Import Data, Target and Time Model first!"});
    EXPECT_FALSE(std::filesystem::exists(dir.File("p.lmb")));
}

TEST(ProjectFile, AFileThatDoesNotFitItsCountsChangesNothing) {
    TempDir dir;
    // tiePointCount 3, dataCount 2, gridCount 3, targetCount 2, targetGridCount 1.
    const std::string good = SavedProject(MakeLoadedState(2, 3, 2, 1, 3, 2), dir);
    // Offsets of each count: dataCount at 148, then 2 * 24 data bytes, gridCount, 3 * 16,
    // targetCount, 2 * 24, and targetGridCount.
    const size_t nData = 148, nData1 = nData + 4 + 48, nTarget = nData1 + 4 + 48, nTarget1 = nTarget + 4 + 48;
    // After targetGridCount come 1 * 16 bytes of resampled target, 3 * 16 of tie points and 2 * 4
    // * 8 of result.
    ASSERT_EQ(good.size(), nTarget1 + 4 + 16 + 48 + 64);
    struct Case {
        const char* name;
        size_t offset;
        int32_t value;
        int cut;  // bytes removed (negative: added) at the end
    };
    // Counts that fit, contents that the text loaders refuse: data triples
    // (value, position, copy) after dataCount, target triples after targetCount,
    // tie points (depth, time) after the resampled target.
    const size_t data = nData + 4, target = nTarget + 4, tiePoints = nTarget1 + 4 + 16;
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        size_t offset;
        double value;
    } contents[] = {
        {"tie point 2 above tie point 1", tiePoints + 16, 9.0},
        {"tie points 1 and 2 at one time", tiePoints + 16 + 8, 0.0},
        {"first and last tie point at one time", tiePoints + 32 + 8, 0.0},
        {"a tie point depth not a number", tiePoints + 32, nan},
        {"a tie point time infinite", tiePoints + 8, inf},
        {"data positions repeated", data + 24 + 8, 10.0},
        {"data positions decreasing", data + 8, 11.0},
        {"a data value not a number", data + 24, nan},
        {"all data values equal", data, 1 * 0.1 - 0.3},
        {"target positions repeated", target + 24 + 8, 0.0},
        {"a target position infinite", target + 8, -inf},
        {"all target values equal", target, std::cos(0.3)},
    };
    // Each case patches one double, so that one rule breaks while every count still fits. For
    // example, tiePoints + 16 is the second tie depth: 9 lies above the first, 10. Writing the
    // second value, 1 * 0.1 - 0.3, over the first data value makes both values equal.
    for (const auto& c : contents) {
        std::string bytes = good;
        PatchDouble(bytes, c.offset, c.value);
        const std::string path = dir.Write("bad.lmb", bytes);
        // The state held before the open has other counts, so a refused open must leave none of
        // the file's counts behind.
        WorkingState state = MakeLoadedState(4, 2, 5, 3, 4);
        RecordingView view;
        const std::string stateBefore = SavedProject(state, dir);
        try {
            OpenProject(state, view, path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(SavedProject(state, dir), stateBefore) << c.name;
        // Nothing is logged to the view, so no chart was cleared or redrawn.
        EXPECT_TRUE(view.log_.empty()) << c.name;
    }

    // Counts that do not match the bytes, a length off by one either way, and header values out of
    // range. With 3 tie points, sub-model 3 is past the last of 2.
    const Case cases[] = {
        {"one byte short", 0, 0, 1},
        {"one byte too many", 0, 0, -1},
        {"parameter block only", 0, 0, int(good.size()) - 148},
        {"negative N_Data", nData, -1, 0},
        {"negative N_Target1", nTarget1, -5, 0},
        {"N_Data1 beyond the file", nData1, 1000, 0},
        {"N_Target at the 32-bit limit", nTarget, INT32_MAX, 0},
        {"N_Data one more", nData, 3, 0},
        {"N_Target one less", nTarget, 1, 0},
        {"one tie point", 64, 1, 0},
        {"sub-model 0", 60, 0, 0},
        {"sub-model past the last", 60, 3, 0},
        {"cost method -1", 68 + 24, -1, 0},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        // An offset of 0 means no patch; no case alters the extended value at the start of the
        // header.
        if (c.offset != 0) PatchInt32(bytes, c.offset, c.value);
        if (c.cut > 0) bytes.resize(bytes.size() - static_cast<size_t>(c.cut));
        // A negative cut appends zero bytes.
        if (c.cut < 0) bytes.append(static_cast<size_t>(-c.cut), '\0');
        const std::string path = dir.Write("bad.lmb", bytes);

        WorkingState state = MakeLoadedState(4, 2, 5, 3, 4);
        RecordingView view;
        const std::string stateBefore = SavedProject(state, dir);
        const std::string controlsBefore = ControlSnapshot(view);
        try {
            OpenProject(state, view, path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const InputError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\""), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(SavedProject(state, dir), stateBefore) << c.name;
        EXPECT_EQ(ControlSnapshot(view), controlsBefore) << c.name;
        EXPECT_TRUE(view.log_.empty()) << c.name;  // no series cleared
    }
}

}  // namespace
}  // namespace lumbo
