// The desktop program's command-line rows: the windowless run as a separate
// process, the interactive rows in this one.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/desktop/startup.h"
#include "io/param_file.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

namespace fs = std::filesystem;
using testing::SeriesText;

// The shared test signal, a sum of two sines; SetUp samples the data series at x/0.95, so the data
// is a rescaled copy of the target and an alignment has something to find.
double Wave(double t) { return std::sin(t * 0.9) + 0.5 * std::sin(t * 2.3 + 1.0); }

// A folder holding a copy of the desktop executable, three input files and
// the parameter file that goes with them.
class DesktopFolder : public ::testing::Test {
protected:
    void SetUp() override {
        loaded.Load(SeriesText(40, 0, 0.5, [](double x) { return Wave(x / 0.95); }), SeriesText(201, 0, 0.1, Wave),
                    "0 0\n19.5 10\n");
        exe = loaded.dir.File("lumbo");
        // The copy sits in the temporary folder, so the inputs and the files the run writes are
        // all in that one folder.
        fs::copy_file(LUMBO_DESKTOP_PATH, exe);
        loaded.view.SetText(Control::MaxRate, "4");
        loaded.view.SetText(Control::MinRate, "1.3");
    }

    // Saves the state's first sub-model settings to Lumbo_Params in the folder, where the
    // windowless run reads them. The tests pass a minRate of 1.3 for a run that succeeds and 2.0
    // for one that is refused.
    void WriteParams(double minRate) {
        loaded.state.subModelSettings[0].minRate = minRate;
        loaded.state.subModelSettings[0].maxRate = 4;
        loaded.state.dataStep = 0.5L;
        SaveParams(loaded.state, loaded.dir.File("Lumbo_Params"));
    }

    // Runs the copy with no display and no platform chosen by the caller.
    int RunCopy(const std::string& flag, const std::string& from = "/") {
        // Starting from "/" by default puts the working folder away from the executable's.
        // Unsetting DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM leaves the process no display to
        // open. Both output streams go to out.log, which the tests read back when a check fails.
        const std::string command = "cd '" + from + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                    exe + "' data.txt target.txt tmodel.txt " + flag + " >'" +
                                    loaded.dir.File("out.log") + "' 2>&1";
        const int raw = std::system(command.c_str());
        // A process that did not exit normally, for example one killed by a signal, maps to -1, so
        // it matches neither the 0 nor the 1 the tests expect.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    testing::LoadedState loaded;
    std::string exe;
};

TEST_F(DesktopFolder, WindowlessRunWritesBothFilesBesideTheExecutable) {
    WriteParams(1.3);
    // Relative names resolve against the executable's folder, whatever the
    // caller's folder.
    EXPECT_EQ(RunCopy("1"), 0) << testing::ReadWholeFile(loaded.dir.File("out.log"));
    EXPECT_TRUE(fs::exists(loaded.dir.File("Lumbo_Result.txt")));
    EXPECT_EQ(fs::file_size(loaded.dir.File("Lumbo_Params")), 68u + 40u);
}

TEST_F(DesktopFolder, WindowlessRunThatIsRefusedExitsNonZeroAndWritesNoResult) {
    WriteParams(2.0);  // maxRunLength 2: "Decrease minRate!"
    EXPECT_EQ(RunCopy("1"), 1);
    EXPECT_NE(testing::ReadWholeFile(loaded.dir.File("out.log")).find("N_Local<=N_Target1/N_Data1: Decrease MinV!"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(loaded.dir.File("Lumbo_Result.txt")));
}

// Builds real windows inside this process, so the interactive branches can be checked directly
// without a child process.
class Dispatch : public ::testing::Test, public testing::WindowsDriver {
protected:
    // The plots window is made first because MainWindow keeps a reference to it. showMessage is
    // replaced after Initialise, so messages raised by the dispatch are collected in messages
    // rather than shown to a user.
    void Create(int argumentCount, const std::string& folder) {
        plots = std::make_unique<PlotsWindow>();
        main = std::make_unique<MainWindow>(state, *plots);
        Drive(*main, *plots);
        main->Initialise(argumentCount, QString::fromStdString(folder));
        main->showMessage = [this](const QString& text) { messages << text; };
    }
    // The main window is destroyed before the plots window it refers to. The working folder saved
    // when the fixture was built is then restored, undoing any change made during the test.
    void TearDown() override {
        main.reset();
        plots.reset();
        QDir::setCurrent(previous_);
    }
    QString previous_ = QDir::currentPath();
    WorkingState state;
    std::unique_ptr<PlotsWindow> plots;
    std::unique_ptr<MainWindow> main;
    QStringList messages;
};

TEST_F(Dispatch, OtherArgumentCountsAreRefusedAndThePlotsStayHidden) {
    testing::TempDir dir;
    // Each count in the loop passes that many "x" arguments; none of these counts is accepted.
    for (int count : {2, 3, 5}) {
        Create(count, dir.Path());
        DispatchCommandLine(*main, *plots, std::vector<std::string>(count, "x"));
        EXPECT_EQ(messages.back(), "Wrong number of parameters!!!");
        EXPECT_FALSE(plots->isVisible());
        EXPECT_FALSE(state.externalRun);
    }
}

TEST_F(Dispatch, FourArgumentsLoadTheFilesAndLockTheLoadControls) {
    testing::LoadedState files;
    files.Load(SeriesText(40, 0, 0.5, Wave), SeriesText(201, 0, 0.1, Wave), "0 0\n19.5 10\n");
    // A window length of 7 differs from the default of 1, so seeing "7" in the control proves the
    // dispatch read Lumbo_Params.
    files.state.subModelSettings[0].windowLength = 7;
    SaveParams(files.state, files.dir.File("Lumbo_Params"));

    Create(4, files.dir.Path());
    DispatchCommandLine(*main, *plots, {"data.txt", "target.txt", "tmodel.txt", "01"});
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_TRUE(state.externalRun);
    EXPECT_EQ(state.dataCount, 40);
    EXPECT_EQ(Text(Control::WindowLength), "7");  // saved settings read
    EXPECT_TRUE(plots->isVisible());
    // Each control that could load or replace the given files must be disabled while the run is
    // driven from the command line.
    for (QWidget* w : {static_cast<QWidget*>(Button("Data")), static_cast<QWidget*>(Button("Target")),
                       static_cast<QWidget*>(Button("TimeModel")), static_cast<QWidget*>(Selector("exampleSetBox")),
                       static_cast<QWidget*>(Selector("solutionBox")), static_cast<QWidget*>(Button("Import..."))}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
}

// The flag "-1" removes the saved file, and the control falls back to its default of 1 instead of
// the saved 7.
TEST_F(Dispatch, FlagMinusOneDeletesTheSavedSettings) {
    testing::LoadedState files;
    files.Load(SeriesText(40, 0, 0.5, Wave), SeriesText(201, 0, 0.1, Wave), "0 0\n19.5 10\n");
    files.state.subModelSettings[0].windowLength = 7;
    SaveParams(files.state, files.dir.File("Lumbo_Params"));
    Create(4, files.dir.Path());
    DispatchCommandLine(*main, *plots, {"data.txt", "target.txt", "tmodel.txt", "-1"});
    EXPECT_FALSE(fs::exists(files.dir.File("Lumbo_Params")));
    EXPECT_EQ(Text(Control::WindowLength), "1");
}

TEST_F(Dispatch, AProjectThatCannotBeOpenedIsReportedAndTheProgramGoesOn) {
    testing::TempDir dir;
    dir.Write("broken.lumbo", "not a project");
    Create(1, dir.Path());
    // A single argument is taken as a project to open. The failure is reported once, naming the
    // file, and no data is loaded.
    DispatchCommandLine(*main, *plots, {"broken.lumbo"});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("broken.lumbo"));
    EXPECT_FALSE(plots->isVisible());
    EXPECT_TRUE(state.dataValues.empty());
}

}  // namespace
}  // namespace lumbo
