// "lumbo-cli align --project": a project file in place of the three text
// files, opened as the desktop's "Open" opens it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/errors.h"
#include "core/working_state.h"
#include "io/project_file.h"
#include "support/cli_runner.h"
#include "support/recording_view.h"
#include "support/temp_dir.h"

namespace {

using lumbo::testing::CliResult;
using lumbo::testing::ReadWholeFile;
using lumbo::testing::RunCli;
using lumbo::testing::TempDir;

class AlignProject : public ::testing::Test {
protected:
    void SetUp() override {
        // LUMBO_RESOURCES_DIR gives the folder of the example files. Each path is put in single
        // quotes, and the trailing space lets options be appended directly.
        const std::string res = LUMBO_RESOURCES_DIR;
        files = "'" + res + "/data_ex0.txt' '" + res + "/target_ex0.txt' '" + res + "/tmodel_ex0.txt' ";
    }
    TempDir dir;
    std::string files;
};

TEST_F(AlignProject, GoesOnFromTheSavedSubModelWithItsOwnSettings) {
    // Sub-model 3 aligned with settings of its own, saved as a project.
    ASSERT_EQ(RunCli(dir, "align " + files + "--submodel 3 --min-rate 0.0012 --window 3 -o direct.txt "
                               "--save-project p3.lmb")
                  .status,
              0);
    // Reopening must give the direct run's result, and saving again must give a byte-identical
    // project. So sub-model 3, its minimum rate and its window all have to survive the round trip.
    const CliResult again = RunCli(dir, "align --project p3.lmb -o again.txt --save-project back.lmb");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadWholeFile(dir.File("again.txt")), ReadWholeFile(dir.File("direct.txt")));
    EXPECT_EQ(ReadWholeFile(dir.File("back.lmb")), ReadWholeFile(dir.File("p3.lmb")));
}

TEST_F(AlignProject, AllAlignsEverySubModelAsFromTheTextFiles) {
    // This run only produces p.lmb; first.txt is never compared.
    ASSERT_EQ(RunCli(dir, "align " + files + "-o first.txt --save-project p.lmb").status, 0);
    ASSERT_EQ(RunCli(dir, "align " + files + "--all -o direct.txt").status, 0);
    const CliResult r = RunCli(dir, "align --project p.lmb --all -o from-project.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadWholeFile(dir.File("from-project.txt")), ReadWholeFile(dir.File("direct.txt")));
}

TEST_F(AlignProject, ABadProjectIsRefusedAsOpenRefusesItAndNothingIsWritten) {
    ASSERT_EQ(RunCli(dir, "align " + files + "-o first.txt --save-project good.lmb").status, 0);
    const std::string good = ReadWholeFile(dir.File("good.lmb"));
    // Tie point 2 moved below tie point 1; then the file cut short.
    std::string reversed = good;
    const size_t tiePoints = reversed.size() - 32 * 1250 - 16 * 23;
    const double below = -1e6;
    std::memcpy(&reversed[tiePoints + 16], &below, sizeof below);
    // The three cases are the reversed tie points, only the first 500 bytes of a good project, and
    // a path with no file; dir.Write returns the path it wrote.
    const std::string bad[] = {dir.Write("reversed.lmb", reversed), dir.Write("short.lmb", good.substr(0, 500)),
                               dir.File("missing.lmb")};
    for (const std::string& path : bad) {
        std::string expected;
        // The expected message is taken from OpenProject on a fresh state and view, so the command
        // line must refuse with the very words the desktop's Open gives.
        try {
            lumbo::WorkingState state;
            lumbo::testing::RecordingView view;
            lumbo::OpenProject(state, view, path);
        } catch (const lumbo::LumboError& e) {
            expected = e.what();
        }
        // An empty message would mean OpenProject accepted the file, and the comparison below
        // would then prove nothing.
        ASSERT_FALSE(expected.empty()) << path;
        const CliResult r = RunCli(dir, "align --project '" + path + "' -o out.txt");
        EXPECT_EQ(r.status, 1) << path;
        // Standard error must hold exactly "Error: ", the message and one newline, with nothing
        // else.
        EXPECT_EQ(r.err, "Error: " + expected + "\n") << path;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt"))) << path;
    }
}

}  // namespace
