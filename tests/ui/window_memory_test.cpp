// What the windows keep between sessions (their places, their handles, the
// recent projects) and the title that names the project.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QSplitter>

#include "core/lumbo_version.h"
#include "support/temp_dir.h"
#include "ui/matrix_charts.h"
#include "ui/project_commands.h"
#include "ui/recent_projects.h"
#include "ui/whole_core_window.h"
#include "ui/window_memory.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

using testing::Windows;

// Clears the settings after the base setup and again before the base teardown, so recent projects
// and remembered window places from one test never reach the next.
class WindowMemory : public Windows {
protected:
    void SetUp() override {
        Windows::SetUp();
        QSettings().clear();
    }
    void TearDown() override {
        QSettings().clear();
        Windows::TearDown();
    }
    // Only actions carrying valid data are counted, so the list holds the file paths in the menu's
    // own order and leaves out any entry without data.
    QStringList RecentEntries() const {
        QStringList files;
        for (QAction* a : main->Project().RecentMenu()->actions()) {
            if (a->data().isValid()) files << a->data().toString();
        }
        return files;
    }
};

// The title is the program and version alone until a project file is named; the "[*]" mark shows
// only while isWindowModified is true, which a run sets and a save clears.
TEST_F(WindowMemory, TheTitleNamesTheProjectAndMarksWhatItDoesNotHold) {
    const QString program = QString("Lumbo, v ") + kLumboVersion;
    EXPECT_EQ(main->windowTitle(), program);
    testing::TempDir dir;
    LoadExample(0);
    // The path the next "Save as..." writes to; saving again below reuses it.
    nextFile = QString::fromStdString(dir.File("core7.lumbo"));
    Trigger("Project", "Save as...");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(main->windowTitle(), "core7.lumbo[*] - " + program);
    EXPECT_FALSE(main->isWindowModified());
    Press("Run");
    EXPECT_TRUE(main->isWindowModified());
    Trigger("Project", "Save as...");
    EXPECT_FALSE(main->isWindowModified());
    LoadExample(1);  // other files: no longer the project
    EXPECT_EQ(main->windowTitle(), program);
}

// Saving two projects puts the newer first; opening one moves it to the front; a deleted one is
// dropped with one message and the open project stays as it was.
TEST_F(WindowMemory, RecentProjectsOpenAgainAndAMissingOneIsTakenOffWithAMessage) {
    testing::TempDir dir;
    const QString first = QString::fromStdString(dir.File("first.lumbo")),
                  second = QString::fromStdString(dir.File("second.lumbo"));
    LoadExample(0);
    nextFile = first;
    Trigger("Project", "Save as...");
    LoadExample(1);
    nextFile = second;
    Trigger("Project", "Save as...");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    // The menu is rebuilt from the kept list before its entries are read.
    main->Project().RefreshRecentMenu();
    EXPECT_EQ(RecentEntries(), (QStringList{second, first}));  // newest first

    // Kept in the settings, for the next session.
    EXPECT_EQ(RecentProjects().Files(), (QStringList{second, first}));

    main->Project().OpenRecent(first);
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_EQ(main->Project().ProjectFile(), first);
    EXPECT_EQ(RecentProjects().Files().front(), first);

    // Removing the file makes the next open find it missing.
    QFile::remove(second);
    main->Project().OpenRecent(second);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("no longer exists")) << Messages();
    EXPECT_EQ(RecentEntries(), QStringList{first});
    EXPECT_EQ(main->Project().ProjectFile(), first);  // nothing else changed
}

// The places and the splitter's handle are written by RememberWindows and read into a fresh main
// and plots window; only the sizes are compared, along with the splitter's saved state.
TEST_F(WindowMemory, PlacesAndHandlesComeBackAtTheNextStart) {
    main->show();
    plots->show();
    main->setGeometry(40, 50, 820, 640);
    plots->setGeometry(900, 60, 600, 500);
    main->WholeCore().ShowWindow();
    main->WholeCore().setGeometry(300, 200, 700, 540);
    QApplication::processEvents();
    QList<int> sizes = main->DtwSplitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    // The total is kept so only the handle moves: sizes 300 and 500 would become 40 and 760.
    sizes = {40, sizes[0] + sizes[1] - 40};
    main->DtwSplitter()->setSizes(sizes);
    const QByteArray dtw = main->DtwSplitter()->saveState();
    RememberWindows(*main, *plots);

    PlotsWindow nextPlots;
    WorkingState nextState;
    MainWindow next(nextState, nextPlots);
    RestoreWindows(next, nextPlots);
    EXPECT_EQ(next.geometry().size(), main->geometry().size());
    EXPECT_EQ(nextPlots.geometry().size(), plots->geometry().size());
    EXPECT_EQ(next.DtwSplitter()->saveState(), dtw);
    // The whole-core window opens where it was, not where it is first placed.
    next.WholeCore().ShowWindow();
    EXPECT_EQ(next.WholeCore().geometry().size(), main->WholeCore().geometry().size());

    // Nothing kept: the windows stay where they were placed.
    QSettings().clear();
    PlotsWindow firstPlots;
    WorkingState firstState;
    MainWindow first(firstState, firstPlots);
    const QRect placed = first.geometry();
    RestoreWindows(first, firstPlots);
    EXPECT_EQ(first.geometry(), placed);
}

}  // namespace
}  // namespace lumbo
