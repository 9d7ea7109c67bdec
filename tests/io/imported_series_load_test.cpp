// An imported table loads as the data, the target or the time model exactly
// as the two-column file of the same numbers does: the same working state,
// controls and charts, the same refusals with the same messages.
#include "io/imported_series_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/controls.h"
#include "core/errors.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "support/recording_view.h"
#include "support/temp_dir.h"

namespace {

using lumbo::SeriesRole;
using lumbo::testing::RecordingView;
using lumbo::testing::TempDir;

// Each load gets its own state, initialised as the program does, and a view that records what is
// shown.
struct Loaded {
    lumbo::WorkingState state;
    RecordingView view;
    Loaded() { lumbo::InitialiseWorkingState(state); }
};

// Data, target and time model as plain files, and as one table each with
// the same numbers among metadata, other columns and a missing value.
const char* const kPlain[3] = {"0 1\n0.5 3\n1 2\n1.5 5\n2 4\n", "0 1\n1 2\n2 0\n3 4\n4 1\n5 3\n6 2\n",
                               "0 0\n1 2.5\n2 6\n"};
// Each table holds the numbers of its plain twin in a different form: the first among a comment
// line, a text column, decimal commas and a row with no value; the second after a comment block
// and a header with a unit, separated by tabs; the third with its rows out of position order.
const char* const kTables[3] = {
    "# core X\ndepth;flag;value\n0;a;1\n0,5;b;3\n1;c;2\n1,25;d;\n1,5;e;5\n2;f;4\n",
    "/* DATA DESCRIPTION:\n*/\nAge [ka]\tEcc\n0\t1\n1\t2\n2\t0\n3\t4\n4\t1\n5\t3\n6\t2\n",
    "depth,age\n2,6\n0,0\n1,2.5\n"};
// Columns to import. The names differ from the headers in case and unit text, and the test expects
// them to be found.
const char* const kColumns[3][2] = {{"depth", "value"}, {"age", "ecc"}, {"depth", "age"}};

// Returns the InputError message of a load, or "(accepted)" when it throws nothing, so the
// refusals of the two paths can be compared as strings.
std::string Message(const std::function<void()>& load) {
    try {
        load();
    } catch (const lumbo::InputError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(ImportedSeriesLoad, LoadsAsThePlainFileOfTheSameNumbers) {
    TempDir dir;
    Loaded plain, imported;
    const SeriesRole roles[3] = {SeriesRole::Data, SeriesRole::Target, SeriesRole::TimeModel};
    // Both states are kept across the loop, so data and target are loaded before the time model,
    // which needs them.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const std::string plainFile = dir.Write("plain" + std::to_string(k), kPlain[k]);
        const std::string tableFile = dir.Write("table" + std::to_string(k), kTables[k]);
        const bool plainLoaded = k == 0   ? lumbo::ReadData(plain.state, plain.view, plainFile)
                                 : k == 1 ? lumbo::ReadTarget(plain.state, plain.view, plainFile)
                                          : lumbo::ReadTimeModel(plain.state, plain.view, plainFile);
        ASSERT_TRUE(plainLoaded);
        lumbo::SeriesImportRequest request;
        request.positionColumn = kColumns[k][0];
        request.valueColumn = kColumns[k][1];
        std::vector<std::string> notes;
        ASSERT_TRUE(lumbo::ImportAndLoadSeries(imported.state, imported.view, roles[k], tableFile, request, notes));
        // Every table here makes the import report at least one note.
        EXPECT_FALSE(notes.empty());
    }
    // Equal fields show that the import produced the same series, tie points, resampled grid,
    // sub-model settings and result as the plain reader.
    const lumbo::WorkingState &a = plain.state, &b = imported.state;
    EXPECT_EQ(a.dataDepths, b.dataDepths);
    EXPECT_EQ(a.dataValues, b.dataValues);
    EXPECT_EQ(a.dataAsRead, b.dataAsRead);
    EXPECT_EQ(a.targetTimes, b.targetTimes);
    EXPECT_EQ(a.targetValues, b.targetValues);
    EXPECT_EQ(a.tieDepths, b.tieDepths);
    EXPECT_EQ(a.tieTimes, b.tieTimes);
    EXPECT_EQ(a.gridData, b.gridData);
    EXPECT_TRUE(a.subModelSettings == b.subModelSettings);
    // The result matrix is compared through its raw buffer, four columns per row.
    EXPECT_EQ(std::vector<double>(a.result.Data(), a.result.Data() + a.result.Rows() * 4),
              std::vector<double>(b.result.Data(), b.result.Data() + b.result.Rows() * 4));
    for (lumbo::Control c : {lumbo::Control::DataInterval, lumbo::Control::FilterHigh, lumbo::Control::MinRate,
                             lumbo::Control::MaxRate}) {
        EXPECT_EQ(plain.view.Text(c), imported.view.Text(c));
    }
    EXPECT_EQ(plain.view.SeriesPoints(lumbo::SeriesId::DataOnTargetAxis),
              imported.view.SeriesPoints(lumbo::SeriesId::DataOnTargetAxis));
}

TEST(ImportedSeriesLoad, RefusesWhatThePlainReadersRefuseWithTheirMessages) {
    TempDir dir;
    const std::string file = dir.File("series.txt");
    struct {
        const char* plain;
        const char* table;
        SeriesRole role;
    } cases[] = {
        {"1 5\n2 5\n3 5\n", "x,y\n1,5\n2,5\n3,5\n", SeriesRole::Data},  // values all equal
        {"1 5\n", "x,y\n1,5\n2,\n", SeriesRole::Target},                 // one sample
    };
    // Each case gets fresh states, and both files use the same path, so the two messages name the
    // same file.
    for (const auto& c : cases) {
        Loaded plain, imported;
        dir.Write("series.txt", c.plain);
        const std::string expected = Message([&] {
            c.role == SeriesRole::Data ? lumbo::ReadData(plain.state, plain.view, file)
                                       : lumbo::ReadTarget(plain.state, plain.view, file);
        });
        dir.Write("series.txt", c.table);
        std::vector<std::string> notes;
        EXPECT_EQ(Message([&] {
                      // An empty request leaves the choice of columns to the import.
                      lumbo::ImportAndLoadSeries(imported.state, imported.view, c.role, file, {}, notes);
                  }),
                  expected);
        // A refused load leaves both series empty.
        EXPECT_TRUE(imported.state.dataValues.empty() && imported.state.targetValues.empty());
    }

    // A time model wants data and target first, whatever the file; a file
    // that cannot be opened is the console line, as for the plain readers.
    Loaded empty;
    std::vector<std::string> notes;
    // This is refused for want of data and target, and only the message is shown; the console
    // stays empty for the missing file.
    EXPECT_FALSE(lumbo::ImportAndLoadSeries(empty.state, empty.view, SeriesRole::TimeModel, dir.File("none"), {}, notes));
    EXPECT_EQ(empty.view.messages, std::vector<std::string>{"Import Data and Target first!"});
    // A file that cannot be opened throws nothing here: the call returns false and writes one
    // console line.
    EXPECT_FALSE(lumbo::ImportAndLoadSeries(empty.state, empty.view, SeriesRole::Data, dir.File("none"), {}, notes));
    ASSERT_EQ(empty.view.consoleLines.size(), 1u);
    // rfind at position 0 tests for a prefix.
    EXPECT_EQ(empty.view.consoleLines[0].rfind("File handling error occurred. Details: cannot open", 0), 0u);
}

}  // namespace
