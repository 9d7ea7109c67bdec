// The "Tie points" mode driven with real mouse and key events on the windows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "core/working_state.h"
#include "support/temp_dir.h"
#include "ui/data_loading.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/project_commands.h"
#include "ui/status_line.h"
#include "ui/plots_window.h"
#include "ui/tie_point_editor.h"
#include "ui/windows_fixture.h"
#include "ui/tie_point_marks.h"
#include "ui/tie_point_panel.h"
#include "ui/tie_point_table.h"

namespace lumbo {
namespace {

// Ex0's tie points 2 to 4 (counted from 0): depths 20.10, 30.73, 40.57 at
// ages 498.8, 750.1, 999.8.
class TiePointMode : public ::testing::Test, public testing::WindowsDriver {
protected:
    void SetUp() override {
        previousFolder_ = QDir::currentPath();
        plots = std::make_unique<PlotsWindow>();
        main = std::make_unique<MainWindow>(state, *plots);
        Drive(*main, *plots);
        main->Initialise(0, LUMBO_BIN_DIR);
        main->showMessage = [this](const QString& text) { messages << text; };
        main->saveFileDialog = [this](const QString&) { return nextFile; };
        main->openFileDialog = main->saveFileDialog;
        // Loads after an edit go on without the question a user gets.
        main->askSaveBeforeReplacing = [](const QString&) { return QMessageBox::Discard; };
        LoadExample(0);
        main->show();
        plots->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(plots.get()));
        ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    }
    void TearDown() override {
        main.reset();
        plots.reset();
        QDir::setCurrent(previousFolder_);
    }

    TiePointEditor& Editor() { return main->TiePointMode(); }
    TiePointTable& Table() { return *Editor().Panel().Table; }

    void ModeOn() {
        // The mode's button in the main window's tool bar.
        QWidget* button = Editor().ToolBar->widgetForAction(Editor().ModeAction);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(Editor().ModeOn());
    }

    // Widget pixel of chart position (x, y); y NaN: halfway up the plot.
    static QPointF Pixel(LumboChart* chart, double x, double y = NAN) {
        chart->replot(QCustomPlot::rpImmediateRefresh);
        const double py = std::isnan(y) ? chart->axisRect()->center().y() : chart->yAxis->coordToPixel(y);
        return QPointF(chart->xAxis->coordToPixel(x), py);
    }
    // Chart units spanned by one pixel across and up.
    static double PixelWidth(LumboChart* chart) { return std::fabs(chart->xAxis->pixelToCoord(1) - chart->xAxis->pixelToCoord(0)); }
    static double PixelHeight(LumboChart* chart) { return std::fabs(chart->yAxis->pixelToCoord(1) - chart->yAxis->pixelToCoord(0)); }

    static void Mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons held,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, modifiers);
        QApplication::sendEvent(w, &event);
    }
    static void Click(LumboChart* chart, QPointF at) {
        Mouse(chart, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(chart, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    static void Drag(LumboChart* chart, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        Mouse(chart, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
        Mouse(chart, QEvent::MouseMove, to, Qt::LeftButton, modifiers);
        Mouse(chart, QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    }
    void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
        QTest::keyClick(w, key, modifiers);
        Settle();
    }
    // The table commits an edit, and passes it on, through posted events.
    static void Settle() {
        for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
    }

    WorkingState state;
    std::unique_ptr<PlotsWindow> plots;
    std::unique_ptr<MainWindow> main;
    QStringList messages;
    QString nextFile;
    QString previousFolder_;
};

TEST_F(TiePointMode, AddsATiePointByTwoClicksAndUndoesAndRedoesIt) {
    // Off: a click on the data chart picks nothing.
    Click(plots->DataChart(), Pixel(plots->DataChart(), 25));
    EXPECT_FALSE(Editor().PickedDepth());

    ModeOn();
    EXPECT_FALSE(Editor().Panel().isHidden());
    EXPECT_TRUE(Editor().Panel().Banner->text().contains("\"Data\" chart")) << Editor().Panel().Banner->text().toStdString();
    EXPECT_FALSE(Editor().Marks().DataPrompt().isEmpty());
    EXPECT_EQ(Table().rowCount(), 23);

    // Zoomed in to pick, as a user would; the edit keeps the zoom.
    plots->DataChart()->xAxis->setRange(10, 40);
    Click(plots->DataChart(), Pixel(plots->DataChart(), 25));
    ASSERT_TRUE(Editor().PickedDepth());
    EXPECT_NEAR(*Editor().PickedDepth(), 25, PixelWidth(plots->DataChart()));
    EXPECT_TRUE(Editor().Panel().Banner->text().contains("\"Data and Target\" chart"));
    EXPECT_FALSE(Editor().Marks().TargetPrompt().isEmpty());
    EXPECT_EQ(state.tiePointCount, 23);

    Click(plots->DataTargetChart(), Pixel(plots->DataTargetChart(), 620));
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    ASSERT_EQ(state.tiePointCount, 24);
    EXPECT_NEAR(state.tieDepths[3], 25, PixelWidth(plots->DataChart()));
    EXPECT_NEAR(state.tieTimes[3], 620, PixelWidth(plots->DataTargetChart()));
    EXPECT_EQ(state.tieDepths[2], 20.10);
    EXPECT_EQ(state.tieDepths[4], 30.73);
    EXPECT_FALSE(Editor().PickedDepth());
    EXPECT_EQ(Editor().Selected(), 3);
    EXPECT_EQ(Table().rowCount(), 24);
    EXPECT_EQ(Text(Control::SubModelCount), "23");
    EXPECT_EQ(plots->DataChart()->xAxis->range(), QCPRange(10, 40));
    const std::vector<double> added = state.tieDepths;

    Key(main.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state.tiePointCount, 23);
    EXPECT_EQ(state.tieDepths[3], 30.73);
    EXPECT_EQ(Table().rowCount(), 23);
    Key(plots.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // in the plots window too
    EXPECT_EQ(state.tieDepths, added);
    EXPECT_EQ(Editor().UndoAction->text(), "Undo add tie point");
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

TEST_F(TiePointMode, DragsATiePointAndRefusesADragPastItsNeighbour) {
    LumboChart* chart = Chart(ChartId::TimeModelChart);
    // Off: a drag pans the chart and moves no tie point.
    const QCPRange before = chart->xAxis->range();
    Drag(chart, Pixel(chart, 30.73, 750.1), Pixel(chart, 60, 750.1));
    EXPECT_NE(chart->xAxis->range().lower, before.lower);
    EXPECT_EQ(state.tieDepths[3], 30.73);
    chart->xAxis->setRange(before);

    ModeOn();
    Drag(chart, Pixel(chart, 30.73, 750.1), Pixel(chart, 33, 800));
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_NEAR(state.tieDepths[3], 33, PixelWidth(chart));
    EXPECT_NEAR(state.tieTimes[3], 800, PixelHeight(chart));
    EXPECT_EQ(state.tiePointCount, 23);
    EXPECT_EQ(Editor().Selected(), 3);

    // Beyond the next tie point (40.57): refused, nothing changes.
    const std::vector<double> depths = state.tieDepths, ages = state.tieTimes;
    Drag(chart, Pixel(chart, state.tieDepths[3], state.tieTimes[3]), Pixel(chart, 45, 800));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("must increase")) << messages[0].toStdString();
    EXPECT_EQ(state.tieDepths, depths);
    EXPECT_EQ(state.tieTimes, ages);

    Key(main.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state.tieDepths[3], 30.73);
    EXPECT_EQ(state.tieTimes[3], 750.1);
}

// Only the coordinate the mouse moved along changes: a vertical drag keeps
// the depth as it was typed (30.73, not 30.7 rounded to a pixel), and with
// Shift a slanting drag keeps to the axis it moved further along.
TEST_F(TiePointMode, ADragChangesOnlyTheCoordinateThatMoved) {
    LumboChart* chart = Chart(ChartId::TimeModelChart);
    ModeOn();
    // About 100 ka up, 4 m across: inside the neighbours' ages and depths.
    const double up = std::max(3.0, std::round(100 / PixelHeight(chart)));
    const double across = std::max(3.0, std::round(4 / PixelWidth(chart)));
    const QPointF at = Pixel(chart, 30.73, 750.1);
    Drag(chart, at, at + QPointF(0, -up));
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(state.tieDepths[3], 30.73);
    const double age = state.tieTimes[3];
    EXPECT_NE(age, 750.1);

    const QPointF now = Pixel(chart, 30.73, age);
    Drag(chart, now, now + QPointF(across, -across / 3), Qt::ShiftModifier);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(state.tieTimes[3], age);
    EXPECT_NEAR(state.tieDepths[3], 30.73 + across * PixelWidth(chart), 2 * PixelWidth(chart));
}

TEST_F(TiePointMode, SelectsATiePointAndDeletesItWithTheDeleteKey) {
    Key(main.get(), Qt::Key_Delete);  // off: nothing
    EXPECT_EQ(state.tiePointCount, 23);

    ModeOn();
    Click(Chart(ChartId::TimeModelChart), Pixel(Chart(ChartId::TimeModelChart), 30.73, 750.1));
    EXPECT_EQ(Editor().Selected(), 3);
    EXPECT_EQ(Table().SelectedTiePoint(), 3);
    Key(main.get(), Qt::Key_Delete);
    EXPECT_EQ(state.tiePointCount, 22);
    EXPECT_EQ(state.tieDepths[3], 40.57);
    EXPECT_EQ(Editor().Selected(), -1);

    // Selected in the table, deleted from there.
    QTest::mouseClick(Table().viewport(), Qt::LeftButton, {}, Table().visualItemRect(Table().item(0, 1)).center());
    EXPECT_EQ(Editor().Selected(), 0);
    Key(&Table(), Qt::Key_Delete);
    EXPECT_EQ(state.tiePointCount, 21);
    EXPECT_EQ(state.tieDepths[0], 9.32);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

TEST_F(TiePointMode, TableEditsPastesAndSorts) {
    ModeOn();
    TiePointTable& table = Table();
    auto type = [&](int row, int column, const QString& text) {
        table.setFocus();
        table.setCurrentCell(row, column);
        Key(&table, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
    };
    type(3, 1, "760.5");
    EXPECT_EQ(state.tieTimes[3], 760.5);
    EXPECT_EQ(table.item(3, 1)->text(), "760.5");

    type(3, 0, "abc");  // not a number: said, and the cell shows the tie point again
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("\"abc\" is not a number"));
    EXPECT_EQ(table.item(3, 0)->text(), "30.73");
    type(3, 0, "50");  // beyond the next depth: refused
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains("must increase"));
    EXPECT_EQ(state.tieDepths[3], 30.73);
    EXPECT_EQ(table.item(3, 0)->text(), "30.73");
    messages.clear();

    // Pasted lines are added by depth; a depth already there takes the new age.
    QApplication::clipboard()->setText("25\t600\n40.57\t1001\n");
    table.setCurrentCell(0, 0);
    Key(&table, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    ASSERT_EQ(state.tiePointCount, 24);
    EXPECT_EQ(state.tieDepths[3], 25);
    EXPECT_EQ(state.tieTimes[3], 600);
    EXPECT_EQ(state.tieTimes[5], 1001);

    // Everything selected: the pasted tie points replace them, sorted by depth.
    QApplication::clipboard()->setText("150 3700\n10 250\n90 2200\n");
    table.selectAll();
    Key(&table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(state.tieDepths, (std::vector<double>{10, 90, 150}));
    EXPECT_EQ(state.tieTimes, (std::vector<double>{250, 2200, 3700}));
    EXPECT_EQ(Text(Control::SubModelCount), "2");

    // Sorted by age, descending: the rows turn round, the tie points do not.
    table.horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
    EXPECT_EQ(table.item(0, 1)->text(), "3700");
    EXPECT_EQ(table.item(2, 0)->text(), "10");
    EXPECT_EQ(state.tieDepths, (std::vector<double>{10, 90, 150}));

    Key(main.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state.tiePointCount, 24);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
}

TEST_F(TiePointMode, UntouchedSubModelsKeepTheirSettingsAndRows) {
    // Sub-models 1 and 3 aligned with their own settings.
    ShowPage(1);
    Type(Control::WindowLength, "3");
    Press("Run");
    Press("Next>>");
    Press("Next>>");
    Type(Control::WindowLength, "5");
    Check(Control::AllowHiatuses, true);
    Press("Run");
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    const SubModelSettings first = state.subModelSettings[0], third = state.subModelSettings[2];
    ASSERT_EQ(third.windowLength, 5);
    const std::vector<double> result(state.result.Data(), state.result.Data() + state.dataCount * 4);

    ModeOn();  // a tie point inside sub-model 2 (9.32 to 20.10)
    Click(plots->DataChart(), Pixel(plots->DataChart(), 15));
    Click(plots->DataTargetChart(), Pixel(plots->DataTargetChart(), 370));
    ASSERT_EQ(state.tiePointCount, 24);
    EXPECT_EQ(state.subModelSettings[0], first);
    EXPECT_EQ(state.subModelSettings[3], third);
    EXPECT_EQ(state.subModelSettings[1].windowLength, 1);
    EXPECT_EQ(state.subModelSettings[2].windowLength, 1);
    EXPECT_EQ(state.currentSubModel, 4);  // sub-model 3 is now the fourth
    EXPECT_EQ(Text(Control::SubModelNumber), "4");
    for (int r = 0; r < state.dataCount; ++r) {
        const double depth = state.dataDepths[r];
        const bool kept = (0.79 <= depth && depth <= 9.32) || (20.10 <= depth && depth <= 30.73);
        if (kept) {
            EXPECT_EQ(state.result[r][1], result[4 * r + 1]) << "depth " << depth;
        }
    }
    Press("<<Previous");  // sub-model 3: a new one, default settings
    EXPECT_EQ(Text(Control::WindowLength), "1");
    Press("Next>>");
    EXPECT_EQ(Text(Control::WindowLength), "5");
    EXPECT_TRUE(Checked(Control::AllowHiatuses));

    // Undo gives sub-model 2 back as it was: linear, default settings, all rows as before.
    Key(main.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(state.tiePointCount, 23);
    EXPECT_EQ(std::vector<double>(state.result.Data(), state.result.Data() + state.dataCount * 4), result);
    EXPECT_EQ(state.subModelSettings[2], third);
}

TEST_F(TiePointMode, EditsWaitForTheRunToEnd) {
    ModeOn();
    Editor().Select(3);
    PaceRuns();
    bool checked = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (checked || !main->RunInProgress()) return;
        checked = true;
        EXPECT_FALSE(Editor().ToolBar->widgetForAction(Editor().ModeAction)->isEnabled());
        EXPECT_FALSE(Table().isEnabled());
        Editor().DeleteSelected();
        Click(plots->DataChart(), Pixel(plots->DataChart(), 25));
        LumboChart* timeModel = Chart(ChartId::TimeModelChart);
        Drag(timeModel, Pixel(timeModel, 30.73, 750.1), Pixel(timeModel, 33, 800));
    });
    poll.start();
    Press("Run");
    poll.stop();
    ASSERT_TRUE(checked);
    EXPECT_EQ(state.tiePointCount, 23);
    EXPECT_EQ(state.tieDepths[3], 30.73);
    EXPECT_FALSE(Editor().PickedDepth());
    EXPECT_TRUE(Table().isEnabled());
    EXPECT_TRUE(Editor().ToolBar->widgetForAction(Editor().ModeAction)->isEnabled());
}

TEST_F(TiePointMode, NoEditingWhenAnOutsideDriverGaveTheFiles) {
    main->Initialise(4, LUMBO_BIN_DIR);
    main->Guarded([] {});
    EXPECT_FALSE(Editor().ModeAction->isEnabled());
    Editor().SetMode(true);
    EXPECT_FALSE(Editor().ModeOn());
    Editor().AddTiePoint(25, 620);
    EXPECT_EQ(state.tiePointCount, 23);
    EXPECT_TRUE(Editor().SaveAction->isEnabled());
}

TEST_F(TiePointMode, SavedTimeModelLoadsBackTheSameTiePoints) {
    testing::TempDir dir;
    ModeOn();
    Click(plots->DataChart(), Pixel(plots->DataChart(), 25));
    Click(plots->DataTargetChart(), Pixel(plots->DataTargetChart(), 620));
    const std::vector<double> depths = state.tieDepths, ages = state.tieTimes;
    nextFile = QString::fromStdString(dir.File("edited_tmodel.txt"));
    Editor().SaveAction->trigger();
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();

    LoadExample(0);  // the example's own time model again
    ASSERT_EQ(state.tiePointCount, 23);
    EXPECT_FALSE(Editor().History().CanUndo());  // forgotten with the time model it belonged to
    Press("TimeModel");
    EXPECT_EQ(state.tieDepths, depths);
    EXPECT_EQ(state.tieTimes, ages);
    EXPECT_EQ(Table().rowCount(), 24);
}

// A load starts a new undo history, also when it loads what the edits left
// (the edited time model saved and loaded again, the same data file, the
// project saved after the edit): an undo would otherwise put an earlier
// alignment's rows into the table the load has just set.
TEST_F(TiePointMode, ALoadStartsANewHistoryEvenOfTheSameFile) {
    testing::TempDir dir;
    const QString edited = QString::fromStdString(dir.File("edited_tmodel.txt"));
    const QString project = QString::fromStdString(dir.File("edited.lmb"));
    const QString data = QString::fromStdString(state.resourcesFolder) + "data_ex0.txt";
    const struct {
        const char* load;
        std::function<void()> reload;
    } loads[] = {
        {"the edited time model", [&] { nextFile = edited; Start("TimeModel"); }},
        {"the same data", [&] { nextFile = data; Start("Data"); }},
        {"the project saved after the edit", [&] { nextFile = project; MenuItem("Project", "Open")->trigger(); }},
    };
    for (const auto& load : loads) {
        LoadExample(0);
        ShowPage(1);
        Press("Run");  // sub-model 1 aligned
        ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
        if (!Editor().ModeOn()) ModeOn();
        Editor().Select(1);
        Editor().DeleteSelected();  // sub-models 1 and 2 become one: its aligned rows are the step's to give back
        ASSERT_EQ(state.tiePointCount, 22);
        ASSERT_TRUE(Editor().History().CanUndo());
        nextFile = edited;
        Editor().SaveAction->trigger();
        nextFile = project;
        MenuItem("Project", "Save as...")->trigger();
        ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();

        load.reload();
        ASSERT_TRUE(messages.isEmpty()) << load.load << ": " << messages.join("; ").toStdString();
        ASSERT_EQ(state.tiePointCount, 22) << load.load;
        const std::vector<double> loaded(state.result.Data(), state.result.Data() + state.dataCount * 4);
        EXPECT_FALSE(Editor().History().CanUndo()) << load.load;
        EXPECT_FALSE(Editor().UndoAction->isEnabled()) << load.load;
        Key(main.get(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(state.tiePointCount, 22) << load.load;
        EXPECT_EQ(std::vector<double>(state.result.Data(), state.result.Data() + state.dataCount * 4), loaded)
            << load.load;
    }
}

TEST_F(TiePointMode, TheModeKeepsThePlotsWindowBesideTheMainWindow) {
    ASSERT_FALSE(main->frameGeometry().intersects(plots->frameGeometry()));
    const QRect mainBefore = main->geometry(), plotsBefore = plots->geometry();
    ModeOn();
    QApplication::processEvents();
    EXPECT_FALSE(main->frameGeometry().intersects(plots->frameGeometry()))
        << main->frameGeometry().right() << " over " << plots->frameGeometry().left();
    EXPECT_GE(main->width(), mainBefore.width());
    Editor().SetMode(false);
    QApplication::processEvents();
    EXPECT_EQ(main->width(), mainBefore.width());
    EXPECT_EQ(plots->geometry(), plotsBefore);
}

TEST_F(TiePointMode, AnEditUpdatesWhatTheDesktopTracks) {
    testing::TempDir dir;
    for (int k = 1; k < 11; ++k) Press("Next>>");
    Press("Run");  // sub-model 11, tie points 11 and 12 (from 1)
    nextFile = QString::fromStdString(dir.File("saved.lumbo"));
    Trigger("Project", "Save as...");
    ASSERT_FALSE(main->Project().ResultsUnsaved());
    LumboChart* cost = Chart(ChartId::CostChart);
    ASSERT_EQ(cost->Caption(), "Sub-model 11 of 22, Ex0");

    // An edit below it: the run's sub-model by its new number; the edit is in no saved project.
    Editor().AddTiePoint(25, 620);
    ASSERT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_TRUE(main->Project().ResultsUnsaved());
    EXPECT_EQ(cost->Caption(), "Sub-model 12 of 23, Ex0");
    EXPECT_EQ(Chart(ChartId::AccumulatedCostChart)->Caption(), "Sub-model 12 of 23, Ex0");
    EXPECT_EQ(Status(), "Edited: add tie point; 24 tie points, 23 sub-models");
    Key(main.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cost->Caption(), "Sub-model 11 of 22, Ex0");
    EXPECT_EQ(Status(), "Undone: add tie point; 23 tie points, 22 sub-models");
    Key(main.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Status(), "Redone: add tie point; 24 tie points, 23 sub-models");

    // Its own tie point deleted: the matrices show a sub-model the edit took away.
    Editor().DeleteTiePoint(12);
    EXPECT_EQ(cost->Caption(), "Old sub-model 12 of 23, Ex0");
    EXPECT_TRUE(Enabled("Run"));

    // Closing asks to save the edited tie points.
    int asked = 0;
    main->askSaveBeforeClose = [&] {
        ++asked;
        return QMessageBox::Cancel;
    };
    main->close();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(main->isVisible());
}

}  // namespace
}  // namespace lumbo
