// "Save time model...": the two-column file the time-model loader reads.
#include "io/time_model_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/tie_point_edit.h"
#include "core/time_model.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace lumbo {
namespace {

using testing::LoadedState;
using testing::ReadWholeFile;
using testing::SeriesText;

// Loads 50 data samples, 300 target samples and a time model with tie points depth 0 at time 0 and
// depth 12.25 at time 250, which the tests then save.
class TimeModelFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        loaded.Load(SeriesText(50, 0, 0.25, [](double x) { return std::sin(x); }),
                    SeriesText(300, 0, 1, [](double t) { return std::cos(t / 7); }), "0 0\n12.25 250\n");
    }
    LoadedState loaded;
};

TEST_F(TimeModelFileTest, WritesOneLinePerTiePoint) {
    // FormatTimeModel takes the depths first and then the times, and pairs them line by line;
    // numbers such as 0.79 and -3e-05 print without padding digits.
    EXPECT_EQ(FormatTimeModel({{0.79, 9.32, 20.1}, {12, 248.9, -3e-05}}), "0.79 12\n9.32 248.9\n20.1 -3e-05\n");
    const std::string path = loaded.dir.File("tmodel_saved.txt");
    SaveTimeModel(loaded.state, path);
    EXPECT_EQ(ReadWholeFile(path), "0 0\n12.25 250\n");
}

// Exact equality after reloading requires the written text to parse back to the very same doubles,
// not merely to close ones.
TEST_F(TimeModelFileTest, LoadingTheSavedFileGivesTheSameTiePointsExactly) {
    // Positions such as a mouse gives them, numbers with no short decimal
    // form, and one whose shortest form the reader would round the other way.
    const TiePoints points{{-0.1, 1.0 / 3, 2.0000000000000004, 7.123456789012345, 12.3},
                           {-1.7067771653367919e-07, 100.0 / 7, 31.4159265358979, 1e15 + 0.125, 290.1}};
    ApplyTiePoints(loaded.state, loaded.view, points);
    const std::string path = loaded.dir.File("tmodel_saved.txt");
    SaveTimeModel(loaded.state, path);

    // Clearing the tie depths first makes the comparison see what was read from the file, not what
    // was left over from applying the points.
    loaded.state.tieDepths.clear();
    ASSERT_TRUE(ReadTimeModel(loaded.state, loaded.view, path));
    EXPECT_EQ(CurrentTiePoints(loaded.state), points);
}

// An empty state has no time model, and a path in a missing directory cannot be opened; after both
// failures the file already at path must still hold its old text.
TEST_F(TimeModelFileTest, RefusesWithoutATimeModelAndLeavesAnOldFileWholeOnFailure) {
    const std::string path = loaded.dir.Write("tmodel_old.txt", "1 2\n3 4\n");
    WorkingState empty;
    EXPECT_THROW(SaveTimeModel(empty, path), LumboError);
    EXPECT_THROW(SaveTimeModel(loaded.state, loaded.dir.File("missing/tmodel.txt")), FileError);
    EXPECT_EQ(ReadWholeFile(path), "1 2\n3 4\n");
}

}  // namespace
}  // namespace lumbo
