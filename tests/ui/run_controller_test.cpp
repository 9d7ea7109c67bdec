// Running from the windows, the run on a thread of its own: "Stop" and
// closing during a run, the outside driver's files, and "Align all
// sub-models" (the command line's --all, a summary instead of a message box
// per sub-model, "Stop" in the sub-model under way).
#include <gtest/gtest.h>

#include <QProcess>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/startup.h"
#include "io/param_file.h"
#include "support/temp_dir.h"
#include "ui/align_all_summary.h"
#include "ui/quality_tools.h"
#include "ui/run_diagnostics_panel.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

namespace fs = std::filesystem;

// Adds to the window fixture a way to run the command-line aligner on the Ex0 example files, so
// that the desktop's saved result and summary warnings can be compared with it.
class Runs : public testing::Windows {
protected:
    // The binary folder is joined directly to "../Resources/", so LUMBO_BIN_DIR must already end
    // in a separator.
    static std::string Resource(const std::string& name) { return std::string(LUMBO_BIN_DIR) + "../Resources/" + name; }

    // What `lumbo-cli align` on Ex0 writes with the options given: the result
    // file, and the warnings it prints.
    struct Cli {
        std::string result;
        QStringList warnings;
    };
    Cli AlignWithCli(const QStringList& options) {
        QProcess cli;
        const std::string out = dir.File("cli_result.txt");
        cli.start(LUMBO_CLI_PATH, QStringList{"align", QString::fromStdString(Resource("data_ex0.txt")),
                                              QString::fromStdString(Resource("target_ex0.txt")),
                                              QString::fromStdString(Resource("tmodel_ex0.txt")), "-o",
                                              QString::fromStdString(out)} +
                                      options);
        EXPECT_TRUE(cli.waitForFinished(120000));
        Cli c;
        c.result = testing::ReadWholeFile(out);
        for (const QString& line : QString::fromLocal8Bit(cli.readAllStandardError()).split('\n')) {
            if (line.startsWith("Warning: ")) c.warnings << line;
        }
        return c;
    }
    // Setting nextFile answers the save dialog with this path before "SaveToFile" is pressed.
    // Every call writes over the same file, so each call reads back only the latest result.
    std::string SavedResult() {
        nextFile = QString::fromStdString(dir.File("desktop_result.txt"));
        Press("SaveToFile");
        return testing::ReadWholeFile(dir.File("desktop_result.txt"));
    }
    AlignAllSummaryDialog* Summary() const { return main->Runs().LastSummary(); }
    // Filters the summary the same way AlignWithCli filters standard error, so the two lists
    // compare equal only if they match line for line.
    QStringList SummaryWarnings() const {
        QStringList warnings;
        for (const QString& line : Summary()->Lines()) {
            if (line.startsWith("Warning: ")) warnings << line;
        }
        return warnings;
    }
    // Takes column 1 of each data row's result, in row order, so the ages before and after a
    // stopped run can be compared row by row.
    std::vector<double> Times() const {
        std::vector<double> times;
        for (int r = 0; r < state.dataCount; ++r) times.push_back(state.result[r][1]);
        return times;
    }

    // One temporary folder per test, holding the command line's output, the desktop's saved result
    // and any params file.
    testing::TempDir dir;
};

TEST_F(Runs, AlignAllGivesWhatTheCommandLinesAllGivesWithOneSummary) {
    LoadExample(0);
    Trigger("Alignment", "Align all sub-models");
    ASSERT_TRUE(messages.isEmpty()) << Messages();  // no box per sub-model
    ASSERT_NE(Summary(), nullptr);
    EXPECT_TRUE(Summary()->isVisible());
    const QStringList lines = Summary()->Lines();
    EXPECT_TRUE(lines.front().startsWith("Aligned 22 of 22 sub-models in 00:")) << lines.front().toStdString();
    EXPECT_TRUE(lines.contains("Refused: none"));
    EXPECT_EQ(Status(), lines.front());
    const Cli cli = AlignWithCli({"--all"});
    // The desktop's align-all must save exactly the bytes that "--all" writes.
    EXPECT_EQ(SavedResult(), cli.result);
    EXPECT_EQ(SummaryWarnings(), cli.warnings);
    // One bar over the whole model; the windows as after the last sub-model's run.
    EXPECT_EQ(Progress()->format(), "Sub-model 22 of 22");
    EXPECT_EQ(Progress()->value(), Progress()->maximum());
    EXPECT_EQ(Text(Control::SubModelNumber), "22");
    EXPECT_EQ(Chart(ChartId::CostChart)->Caption(), "Sub-model 22 of 22, Ex0");
    EXPECT_TRUE(Map(ColorMapId::CostMap)->Active());
    EXPECT_TRUE(main->Project().ResultsUnsaved());
    EXPECT_TRUE(Enabled("Run"));
    // Every sub-model's diagnostics, as after a run of its own.
    Press("<<Previous");
    const QString heading = main->Quality().Panel()->Heading();
    EXPECT_TRUE(heading.contains("Sub-model 21 of 22, last run with")) << heading.toStdString();
}

TEST_F(Runs, AlignAllReportsRefusedSubModelsAndGoesOn) {
    LoadExample(0);
    // The settings are indexed from 0 and the summary counts from 1, so these are sub-models 3 and
    // 5. Two refusals out of 22 leave "Aligned 20 of 22".
    state.subModelSettings[2].costMethod = 1;  // Correlation with window 1
    state.subModelSettings[4].minRate = 1000;  // no local steps
    SaveParams(state, dir.File("refusing.params"));
    Trigger("Alignment", "Align all sub-models");
    EXPECT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(SavedResult(), AlignWithCli({"--all", "--params", QString::fromStdString(dir.File("refusing.params"))}).result);
    const QStringList lines = Summary()->Lines();
    EXPECT_TRUE(lines.front().startsWith("Aligned 20 of 22 sub-models in ")) << lines.front().toStdString();
    EXPECT_TRUE(lines.contains("Refused: 2"));
    // indexOf returns -1 when the line is missing, so the assertion below guards the read at third
    // + 1.
    const int third = static_cast<int>(lines.indexOf("Sub-model 3 not aligned: For correlation, Window length must be > 1"));
    ASSERT_GE(third, 0) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[third + 1].startsWith("    ")) << "advice under it";
    EXPECT_TRUE(lines.contains("Sub-model 5 not aligned: N_Local:0=0: Increase MaxV or decrease MinV!"))
        << lines.join("\n").toStdString();
}

TEST_F(Runs, StopEndsAlignAllInTheSubModelUnderWay) {
    LoadExample(0);
    const std::vector<double> linear = Times();
    const SubModelSettings third = state.subModelSettings[2];
    PaceRuns();
    bool stopped = false;
    QTimer poll;
    poll.setInterval(0);
    // The timer fires on every turn of the event loop while the run goes on. The stopped flag
    // makes sure Stop is pressed once only, and only after sub-model 3 has reached its
    // accumulated-cost step.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (stopped || Text(Control::SubModelNumber) != "3" || Status() != "Accumulated cost") return;
        stopped = true;
        EXPECT_EQ(Progress()->format(), "Sub-model 3 of 22");
        EXPECT_FALSE(Enabled("Run"));
        Start("Stop");
    });
    poll.start();
    // The poll can only fire while Trigger keeps the event loop turning. ASSERT_TRUE(stopped)
    // afterwards shows that the stop did happen during the align-all.
    Trigger("Alignment", "Align all sub-models");
    poll.stop();
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(messages.isEmpty()) << Messages();
    // Only sub-models 1 and 2 ended before the stop, so 2 of 22 count as aligned.
    EXPECT_TRUE(Summary()->Lines().front().startsWith("Aligned 2 of 22 sub-models in "));
    EXPECT_TRUE(Summary()->Lines().contains("Stopped by \"Stop\" in sub-model 3; sub-models 4 to 22 not run"))
        << Summary()->Lines().join("\n").toStdString();
    EXPECT_TRUE(Status().startsWith("Stopped at target row ")) << Status().toStdString();
    EXPECT_FALSE(Map(ColorMapId::CostMap)->Active());
    EXPECT_EQ(Chart(ChartId::CostChart)->Caption(), "");
    // A stopped sub-model keeps the settings it had before the run.
    EXPECT_EQ(state.subModelSettings[2], third);
    // Sub-models 1 and 2 keep their ages; from sub-model 3 on the rows are linear.
    const std::vector<double> now = Times();
    int moved = 0;
    for (int r = 0; r < state.dataCount; ++r) {
        // tieDepths[2] is the tie point where sub-model 3 begins. Rows above it may have moved,
        // and at least one must have, while every deeper row must still hold its linear age.
        if (state.dataDepths[r] < state.tieDepths[2]) moved += now[r] != linear[r];
        else EXPECT_EQ(now[r], linear[r]) << "row " << r;
    }
    EXPECT_GT(moved, 0);
}

TEST_F(Runs, ClosingTheWindowDuringARunStopsItFirst) {
    LoadExample(0);
    main->show();
    PaceRuns();
    bool closed = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The window is closed once only, after the progress bar has reached at least 3, so the
        // close arrives in the middle of the run.
        if (closed || Progress()->value() < 3) return;
        closed = true;
        main->close();
        // The close waits for the run to stop, so the window is still shown at this point.
        EXPECT_TRUE(main->isVisible());  // until the run has ended
    });
    poll.start();
    Press("Run");
    poll.stop();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(Status().startsWith("Stopped at target row ")) << Status().toStdString();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(closeQuestions, 0);  // a stopped run leaves nothing unsaved
}

TEST_F(Runs, AnOutsideDriversRunLeavesItsFilesBesideTheProgram) {
    for (const char* name : {"data_ex0.txt", "target_ex0.txt", "tmodel_ex0.txt"}) {
        fs::copy_file(Resource(name), dir.File(name));
    }
    // The temporary folder is passed as the program's folder, so the files the run writes land in
    // it and not beside the test binary.
    main->Initialise(4, QString::fromStdString(dir.Path()));
    DispatchCommandLine(*main, *plots, {"data_ex0.txt", "target_ex0.txt", "tmodel_ex0.txt", "0"});
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    Press("Run");
    EXPECT_TRUE(fs::exists(dir.File("Lumbo_Params")));
    ASSERT_TRUE(fs::exists(dir.File("Lumbo_Result.txt")));
    // The file the run leaves must match what SaveToFile writes for the same run.
    EXPECT_EQ(testing::ReadWholeFile(dir.File("Lumbo_Result.txt")), SavedResult());
}

}  // namespace
}  // namespace lumbo
