// The main window and the plots window driven through their commands.
#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>
#include <memory>

#include "core/lumbo_version.h"
#include "core/numbers.h"
#include "core/working_state.h"
#include "support/special_files.h"
#include "support/temp_dir.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::Windows;

// Each fixture instance builds new windows, so these expectations pin the defaults the windows and
// WorkingState hold before any command runs.
TEST_F(Windows, StartsWithTheDesignedControlsAndNothingLoaded) {
    // The caption is built from the one version CMake's project() sets.
    EXPECT_EQ(main->windowTitle(), QString("Lumbo, v ") + kLumboVersion);
    EXPECT_EQ(plots->windowTitle(), "Lumbo: Plots");
    EXPECT_EQ(Text(Control::MinRate), "1");
    EXPECT_EQ(Text(Control::MaxRate), "20");
    EXPECT_EQ(Text(Control::DataInterval), "0.01");
    EXPECT_EQ(Text(Control::WindowLength), "1");
    EXPECT_EQ(Text(Control::Elasticity), "100");
    EXPECT_EQ(Text(Control::FilterLow), "0");
    EXPECT_EQ(Text(Control::FilterHigh), "0.5");
    EXPECT_EQ(Text(Control::FilterRoll), "10");
    EXPECT_EQ(Text(Control::CostMethod), "Euclide");
    EXPECT_EQ(Text(Control::SeriesChoice), "Data");
    // Index -1 means no example set is selected, so the box shows its placeholder text instead of
    // an entry.
    EXPECT_EQ(Selector("exampleSetBox")->currentIndex(), -1);
    EXPECT_EQ(Selector("exampleSetBox")->placeholderText(), "Select Example Set");
    EXPECT_EQ(Selector("solutionBox")->placeholderText(), "Select Laskar Solution");
    EXPECT_EQ(Text(Control::SubModelNumber), "1");
    EXPECT_EQ(Text(Control::SubModelCount), "1");
    EXPECT_FALSE(Enabled("<<Previous"));
    EXPECT_FALSE(Enabled("Next>>"));
    EXPECT_TRUE(Enabled("Data"));
    EXPECT_FALSE(Map(ColorMapId::CostMap)->Active());
    EXPECT_FALSE(Map(ColorMapId::AccumulatedCostMap)->Active());
    // Only the cost matrix's rows and the accumulated matrix's columns are checked. Both are 100
    // even before any data are loaded.
    EXPECT_EQ(state.cost.Rows(), 100);
    EXPECT_EQ(state.accumulated.Cols(), 100);
    EXPECT_EQ(state.currentSubModel, 1);
    // Both sides go through QDir::absolutePath and get a "/" appended, so the working directory
    // must resolve to the same folder as LUMBO_BIN_DIR.
    EXPECT_EQ(QDir::current().absolutePath() + "/", QDir(LUMBO_BIN_DIR).absolutePath() + "/");
}

// A refused command reports only through messages. The dialog counter stays at 0, and the plots
// window stays hidden.
TEST_F(Windows, LoadCommandsCheckTheirInputsAndShowThePlots) {
    Press("TimeModel");
    EXPECT_EQ(messages, QStringList{"Import Data and Target first!"});
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(plots->isVisible());

    // With an example set picked, an empty nextFile makes "Data" read nothing. The plots window
    // still opens, and the example-set box drops back to no selection.
    Selector("exampleSetBox")->setCurrentIndex(1);
    nextFile.clear();  // cancelled
    Press("Data");
    EXPECT_TRUE(state.dataValues.empty());
    EXPECT_TRUE(plots->isVisible());
    EXPECT_EQ(Selector("exampleSetBox")->currentIndex(), -1);

    // "Show Full Extent" needs all three inputs, so its refusal also names the time model.
    Press("Show Full Extent");
    EXPECT_EQ(messages.back(), "Import Data, Target and Time Model first!");
    // "Run" waits for all three.
    EXPECT_FALSE(Enabled("Run"));
    // "Run" is disabled, so the handler is called directly. This reaches its own check, which
    // gives the same refusal as "Show Full Extent".
    main->Guarded([&] { main->Runs().RunClicked(); });
    EXPECT_EQ(messages.back(), "Import Data, Target and Time Model first!");
}

// Example set 2 brings data, target and time model in one step. Its 14 tie points give 13
// sub-models, one between each neighbouring pair.
TEST_F(Windows, ExampleSetLoadsItsFilesAndSolutionReplacesOnlyTheTarget) {
    LoadExample(2);
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(state.tiePointCount, 14);
    EXPECT_EQ(Text(Control::SubModelCount), "13");
    EXPECT_EQ(state.targetCount, 100000);  // La2011 eccentricity
    EXPECT_TRUE(Enabled("Next>>"));
    EXPECT_TRUE(plots->isVisible());
    // A fresh load leaves the data chart unfixed, and the data series holds every loaded point.
    EXPECT_FALSE(Chart(ChartId::DataChart)->RangeFixed());
    EXPECT_EQ(Series(SeriesId::DataSeries)->dataCount(), state.dataCount);

    // The second Laskar solution changes only the target, from 100000 to 51001 points. The
    // example-set box keeps "Ex2".
    Pick("solutionBox", 2);
    EXPECT_EQ(state.targetCount, 51001);  // La2004 obliquity
    EXPECT_EQ(Selected("exampleSetBox"), "Ex2");

    const int before = state.dataCount;
    LoadExample(3);  // the empty entry loads nothing
    // The data count is unchanged and no message is added, so picking the empty entry is silently
    // a no-op.
    EXPECT_EQ(state.dataCount, before);
    EXPECT_TRUE(messages.isEmpty());
}

// Settings belong to the sub-model on show: what is set and run on sub-model 2 comes back when
// returning to it.
TEST_F(Windows, RunFillsBothMatrixChartsAndNavigationKeepsEachSubModelsSettings) {
    LoadExample(2);
    Press("Next>>");  // sub-model 2
    EXPECT_EQ(Text(Control::SubModelNumber), "2");
    // Unlike a fresh load, moving to another sub-model fixes the data chart's range.
    EXPECT_TRUE(Chart(ChartId::DataChart)->RangeFixed());
    EXPECT_GT(Series(SeriesId::SedimentationRate)->dataCount(), 0);  // sub-model 2's rate
    Pick(Control::CostMethod, 1);
    // The state follows the cost-method list at once, before any run.
    EXPECT_EQ(state.costMethod, 1);
    Type(Control::WindowLength, "5");
    Press("Run");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_TRUE(Map(ColorMapId::CostMap)->Active());
    EXPECT_TRUE(Map(ColorMapId::AccumulatedCostMap)->Active());
    // After a run, the cost path holds exactly state.gridCount points.
    EXPECT_EQ(Series(SeriesId::CostPath)->dataCount(), state.gridCount);
    EXPECT_TRUE(Text(Control::RunInfo).startsWith("00:"));
    EXPECT_TRUE(Enabled("Data"));  // commands are back after the run

    Press("Next>>");  // sub-model 3 shows its own (default) record
    EXPECT_EQ(Text(Control::CostMethod), "Euclide");
    EXPECT_EQ(state.costMethod, 0);
    // This edit on sub-model 3 is never run, and it does not show up when sub-model 2 is displayed
    // again.
    Type(Control::MinRate, "0.5");
    Press("<<Previous");  // back to 2: its stored record
    EXPECT_EQ(Text(Control::CostMethod), "Correlation");
    EXPECT_EQ(state.costMethod, 1);
    EXPECT_EQ(Text(Control::WindowLength), "5");
    EXPECT_NE(Text(Control::MinRate), "0.5");
    // On sub-model 1, the first, only "Next>>" stays enabled.
    Press("<<Previous");
    EXPECT_FALSE(Enabled("<<Previous"));
    EXPECT_TRUE(Enabled("Next>>"));

    // Each chart is fixed to the loaded series' extent. The data chart spans the first to the last
    // depth, and the target and rate charts reach the last target time.
    Press("Show Full Extent");
    LumboChart* data = Chart(ChartId::DataChart);
    EXPECT_TRUE(data->RangeFixed());
    EXPECT_EQ(data->FixedRange().lower, state.dataDepths.front());
    EXPECT_EQ(data->FixedRange().upper, state.dataDepths.back());
    EXPECT_EQ(Chart(ChartId::DataTargetChart)->FixedRange().upper, state.targetTimes.back());
    EXPECT_EQ(Chart(ChartId::RateChart)->FixedRange().upper, state.targetTimes.back());
}

// The zero-interval timer fires only while Press("Run") lets events through, so these checks run
// from inside the run. "checked" limits them to one pass, taken once progress reaches 3.
TEST_F(Windows, CommandsAreLockedDuringARunAndStopEndsIt) {
    LoadExample(0);
    ShowPage(1);
    PaceRuns();
    bool checked = false;
    // Pressed while the run goes on, as a user would, once the local costs
    // are under way.
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (checked || Progress()->value() < 3) return;
        checked = true;
        EXPECT_FALSE(Enabled("Data"));
        EXPECT_FALSE(Enabled("Run"));
        EXPECT_FALSE(Enabled("Next>>"));
        EXPECT_FALSE(Field(Control::MinRate)->isEnabled());
        EXPECT_FALSE(Field(Control::CostMethod)->isEnabled());
        EXPECT_FALSE(main->menuBar()->isEnabled());
        EXPECT_TRUE(Enabled("Stop"));
        Start("Run");  // ignored: disabled
        Start("Stop");
    });
    poll.start();
    // Sub-model 1's record is copied first, so the stopped run can be shown to have stored
    // nothing.
    const SubModelSettings before = state.subModelSettings[0];
    Press("Run");
    poll.stop();
    EXPECT_TRUE(checked);
    // Progress below its maximum shows that the run ended before finishing.
    EXPECT_LT(Progress()->value(), Progress()->maximum());
    EXPECT_EQ(state.subModelSettings[0], before);  // stopped: nothing stored
    EXPECT_FALSE(Map(ColorMapId::CostMap)->Active());
    EXPECT_TRUE(Enabled("Data"));
    EXPECT_TRUE(Field(Control::MinRate)->isEnabled());
    EXPECT_TRUE(Enabled("Next>>"));
    EXPECT_FALSE(Enabled("<<Previous"));
    EXPECT_TRUE(main->menuBar()->isEnabled());

    Press("Stop");  // "Stop" outside a run does not stop the next one
    Press("Run");
    // The next run completes and activates the cost map, so the earlier stop had no lasting
    // effect.
    EXPECT_TRUE(Map(ColorMapId::CostMap)->Active());
}

TEST_F(Windows, TheStatusBarFollowsTheRunsStages) {
    LoadExample(0);
    PaceRuns();
    QStringList seen;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QString now = Status();
        // Only changes are appended, so "seen" lists each distinct status text once per change, in
        // order.
        if (seen.isEmpty() || seen.back() != now) seen << now;
    });
    poll.start();
    Press("Run");
    poll.stop();
    EXPECT_TRUE(seen.contains("Local costs")) << seen.join(", ").toStdString();
    EXPECT_TRUE(seen.contains("Accumulated cost")) << seen.join(", ").toStdString();
    EXPECT_LT(seen.indexOf("Local costs"), seen.indexOf("Accumulated cost"));
    // The final status ends with the same elapsed text that RunInfo shows.
    EXPECT_EQ(Status(), "Sub-model 1 aligned in " + Text(Control::RunInfo));
}

TEST_F(Windows, AxisUnitsAreRenamedForTheSession) {
    LumboChart* data = Chart(ChartId::DataChart);
    LumboChart* rate = Chart(ChartId::RateChart);
    EXPECT_EQ(data->xAxis->label(), "Depth (m)");
    EXPECT_EQ(rate->yAxis->label(), "Sed. rate (m/ka)");
    // The answers are taken in order: "cm" goes to the data axis, "" cancels the first target
    // change, and "Ma" goes to the second.
    QStringList answers = {"cm", "", "Ma"};  // the empty answer is a cancel
    main->askUnit = [&](const QString&, const QString&) { return answers.takeFirst(); };
    Trigger("View", "Data axis unit...");
    Trigger("View", "Target axis unit...");
    Trigger("View", "Target axis unit...");
    EXPECT_EQ(data->xAxis->label(), "Depth (cm)");
    EXPECT_EQ(Chart(ChartId::DataTargetChart)->xAxis->label(), "Time (Ma)");
    // The rate label combines both units, so "m/ka" becomes "cm/Ma". The time-model chart takes
    // one unit on each axis.
    EXPECT_EQ(rate->yAxis->label(), "Sed. rate (cm/Ma)");
    EXPECT_EQ(Chart(ChartId::TimeModelChart)->xAxis->label(), "Depth (cm)");
    EXPECT_EQ(Chart(ChartId::TimeModelChart)->yAxis->label(), "Time (Ma)");
    // The window is shown and replotted first, so the axis rect has a laid-out size to read at.
    plots->show();
    rate->replot();
    const QString readout = rate->ReadoutAt(rate->axisRect()->rect().center());
    EXPECT_TRUE(readout.startsWith("Sedimentation rate: time ")) << readout.toStdString();
    EXPECT_TRUE(readout.endsWith(" cm/Ma")) << readout.toStdString();
}

TEST_F(Windows, ResultAndProjectAreSavedAndReopenedThroughTheMenus) {
    testing::TempDir dir;
    LoadExample(1);
    Press("Run");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    nextFile = QString::fromStdString(dir.File("out.txt"));
    Press("SaveToFile");
    // The result save proposes a fixed default name, while the project save proposes the file last
    // chosen.
    EXPECT_EQ(proposedNames.back(), "lumbo_result.txt");
    EXPECT_TRUE(QFile::exists(nextFile));
    nextFile = QString::fromStdString(dir.File("project.lumbo"));
    Trigger("Project", "Save as...");
    EXPECT_EQ(proposedNames.back(), QString::fromStdString(dir.File("out.txt")));  // the name last chosen
    ASSERT_TRUE(QFile::exists(nextFile));

    // The result is copied as dataCount times 4 doubles straight from the matrix buffer. For
    // example, 100 data points give 400 values.
    const std::vector<double> result(state.result.Data(), state.result.Data() + state.dataCount * 4);
    LoadExample(0);  // something else in between
    // "Open" reads nextFile, which still names the saved project. It restores the result and
    // leaves the data chart unfixed.
    Trigger("Project", "Open");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(std::vector<double>(state.result.Data(), state.result.Data() + state.dataCount * 4), result);
    EXPECT_EQ(Series(SeriesId::DataSeries)->dataCount(), state.dataCount);
    EXPECT_FALSE(Chart(ChartId::DataChart)->RangeFixed());
}

TEST_F(Windows, SavesOntoADeviceThatTakesNothingAreReportedAndTheDeviceStays) {
    testing::TempDir dir;
    const std::string full = dir.File("full");
    // Where device nodes cannot be made, the test is skipped rather than failed.
    if (!testing::MakeFullDevice(full)) GTEST_SKIP() << "this system lets no test make device nodes";
    LoadExample(2);
    nextFile = QString::fromStdString(full);
    Press("SaveToFile");
    Trigger("Project", "Save as...");
    // Both saves report the same message, with the path in quotes. The node stays a character
    // device afterwards, and "Run" is still enabled.
    ASSERT_EQ(messages.size(), 2);
    for (const QString& message : messages) {
        EXPECT_EQ(message.toStdString(), "Cannot write \"" + full + "\": No space left on device");
    }
    EXPECT_TRUE(testing::IsCharacterDevice(full));
    EXPECT_TRUE(Enabled("Run"));
}

TEST_F(Windows, ProcessAndBackToOriginalThroughThePreprocessingGroup) {
    LoadExample(0);
    const std::vector<double> asRead = state.dataValues;
    // Removing the trend and applying the Taner filter change the values. "BackToOriginal"
    // restores exactly the values as read.
    Check(Control::RemoveTrend, true);
    Check(Control::TanerFilter, true);
    Type(Control::FilterHigh, "0.5");
    Press("Process");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_NE(state.dataValues, asRead);
    EXPECT_EQ(Series(SeriesId::DataSeries)->dataCount(), state.dataCount);
    Press("BackToOriginal");
    EXPECT_EQ(state.dataValues, asRead);

    // Series choice 1 shows its own filter fields: a low of "0" and a high formatted from
    // state.filterHigh by FormatGeneral.
    Pick(Control::SeriesChoice, 1);
    EXPECT_EQ(Text(Control::FilterLow), "0");
    EXPECT_EQ(Text(Control::FilterHigh).toStdString(), FormatGeneral(state.filterHigh));
    // A roll that cannot be read gives exactly one message, ending with the request to change the
    // filter parameters.
    Type(Control::FilterRoll, "ten");
    Press("Process");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(". Change filter parameters...")) << messages[0].toStdString();
}

TEST_F(Windows, AnErrorInACommandIsShownAndTheProgramGoesOn) {
    LoadExample(2);
    // The unreadable interval is reported when "Next>>" reads the fields. The message quotes the
    // text, and "Run" stays enabled afterwards.
    Type(Control::DataInterval, "abc");
    Press("Next>>");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("abc"));
    EXPECT_TRUE(Enabled("Run"));
}

TEST_F(Windows, SaveAllChartsWritesSixChartsInThreeFormats) {
    testing::TempDir dir;
    LoadExample(2);
    Press("Run");
    main->Guarded([&] {
        const QStringList files = main->Project().SaveAllCharts(QString::fromStdString(dir.Path()));
        // Six charts in three formats make 18 files, and the whole-core PNG makes 19. Each file
        // must exceed 1000 bytes.
        EXPECT_EQ(files.size(), 19);  // and the whole-core figure
        EXPECT_TRUE(files.contains(QDir(QString::fromStdString(dir.Path())).filePath("whole_core.png")));
        for (const QString& f : files) EXPECT_GT(QFileInfo(f).size(), 1000) << f.toStdString();
    });
    EXPECT_TRUE(messages.isEmpty()) << Messages();
}

}  // namespace
}  // namespace lumbo
