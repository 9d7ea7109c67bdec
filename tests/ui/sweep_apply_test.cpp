// The sweep dialog beside the windows: it leaves them free (its band in
// view), sorts its table by any column, and applies a setting to the current
// sub-model or all of them as a step undone and redone with the tie-point
// edits.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <vector>

#include "core/numbers.h"
#include "quality/recommendation.h"
#include "quality/sweep.h"
#include "quality/sweep_records.h"
#include "ui/project_commands.h"
#include "ui/quality_tools.h"
#include "ui/spread_band.h"
#include "ui/sweep_dialog.h"
#include "ui/tie_point_editor.h"
#include "ui/windows_fixture.h"

namespace lumbo {

// Failures print a settings record as the "DTW" page would show it.
inline void PrintTo(const SubModelSettings& r, std::ostream* os) {
    *os << "{rates " << r.minRate << "-" << r.maxRate << ", window " << r.windowLength << ", method "
        << r.costMethod << ", elasticity " << r.elasticity << (r.allowHiatuses ? ", hiatuses" : "") << "}";
}

namespace {

using testing::Windows;

class SweepApply : public Windows {
protected:
    lumbo::QualityTools& Tools() { return main->Quality(); }
    TiePointEditor& Editor() { return main->TiePointMode(); }

    // A sweep of `grid` on example 0, run to its end.
    SweepDialog* Sweep(const QString& grid) {
        LoadExample(0);
        Press("Sweep...");
        SweepDialog* dialog = Tools().LastSweep();
        if (!dialog) return nullptr;
        dialog->Grid->setText(grid);
        dialog->RunButton->click();
        return dialog;
    }
    static bool WaitFor(SweepDialog* dialog) {
        const bool ended = QTest::qWaitFor([dialog] { return !dialog->Running(); }, 120000);
        QApplication::processEvents();
        return ended;
    }
    // The setting (its place in the grid) of each row as the table shows them.
    static std::vector<size_t> RowSettings(const SweepDialog& dialog) {
        std::vector<size_t> settings;
        for (int r = 0; r < dialog.Table->rowCount(); ++r) {
            settings.push_back(static_cast<size_t>(dialog.Table->item(r, 0)->text().toInt() - 1));
        }
        return settings;
    }
    static void ClickHeader(SweepDialog& dialog, int column) {
        QHeaderView* header = dialog.Table->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // A key to a window, no field being typed in (a field with the focus
    // takes Ctrl+Z for its own text).
    void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        QTest::keyClick(w, key, modifiers);
        QApplication::processEvents();
    }
};

TEST_F(SweepApply, DialogLeavesTheWindowsFreeOnceTheSweepHasRunAndSortsByNumber) {
    SweepDialog* dialog = Sweep("band=default,0.5-2,0.3-3,0.4-2.5,0.6-1.8;window=1,5");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // While it runs the commands that change the working state wait.
    ASSERT_TRUE(Tools().SweepRunning());
    EXPECT_FALSE(Enabled("Run"));
    EXPECT_FALSE(Enabled("Next>>"));
    const std::vector<double> tieDepths = state.tieDepths;
    Editor().AddTiePoint(120, 2800);
    EXPECT_EQ(state.tieDepths, tieDepths);
    ASSERT_TRUE(WaitFor(dialog));
    ASSERT_TRUE(dialog->HasResult()) << dialog->Verdict->text().toStdString();

    // Then the main window takes input with the dialog open, the band in view.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Enabled("Run"));
    Press("Next>>");
    EXPECT_EQ(Text(Control::SubModelNumber), "2");
    Press("Run");
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    EXPECT_TRUE(Tools().Band().Shown());
    EXPECT_TRUE(dialog->isVisible());

    // A click on a header sorts by that column, numbers as numbers.
    const SweepResult& sweep = dialog->Result();
    ASSERT_EQ(dialog->Table->rowCount(), 10);
    EXPECT_EQ(RowSettings(*dialog), (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ClickHeader(*dialog, 2);  // LOO RMS
    std::vector<size_t> order = RowSettings(*dialog);
    for (size_t r = 1; r < order.size(); ++r) {
        EXPECT_LE(sweep.settings[order[r - 1]].check.alignedRms, sweep.settings[order[r]].check.alignedRms) << r;
    }
    ClickHeader(*dialog, 2);
    order = RowSettings(*dialog);
    for (size_t r = 1; r < order.size(); ++r) {
        EXPECT_GE(sweep.settings[order[r - 1]].check.alignedRms, sweep.settings[order[r]].check.alignedRms) << r;
    }
    // "#" down: 10 first, as text it would come between 2 and 1.
    ClickHeader(*dialog, 0);
    ClickHeader(*dialog, 0);
    EXPECT_EQ(RowSettings(*dialog), (std::vector<size_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));

    // A row chosen in the sorted table is the row's own setting.
    dialog->Table->selectRow(1);
    EXPECT_EQ(dialog->ChosenSetting(), std::optional<size_t>(8));
    dialog->Table->clearSelection();
    const Recommendation& recommended = dialog->Recommended();
    if (recommended.linear) {
        QString why;
        EXPECT_FALSE(dialog->ChosenSetting(&why));
        EXPECT_TRUE(why.contains("linear ages")) << why.toStdString();
    } else {
        EXPECT_EQ(dialog->ChosenSetting(), std::optional<size_t>(recommended.members.front()));
    }
}

TEST_F(SweepApply, AppliedSettingsUndoAndRedoInTurnWithTiePointEdits) {
    SweepDialog* dialog = Sweep("band=default,0.5-2;window=1,5");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor(dialog));
    ASSERT_TRUE(dialog->HasResult()) << dialog->Verdict->text().toStdString();
    ASSERT_EQ(dialog->Table->rowCount(), 4);
    Press("Next>>");
    Press("Next>>");
    ASSERT_EQ(state.currentSubModel, 3);
    EXPECT_FALSE(main->Project().ResultsUnsaved());
    std::vector<std::vector<SubModelSettings>> steps{state.subModelSettings};

    // Setting #4 into sub-model 3 alone; the "DTW" page shows it.
    dialog->Table->selectRow(3);
    dialog->ApplyOneButton->click();
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    const std::vector<SubModelSettings> fourth = SweepSettingRecords(dialog->Snapshot(), dialog->Result().settings[3].settings);
    ASSERT_EQ(fourth.size(), state.subModelSettings.size());
    std::vector<SubModelSettings> expected = steps[0];
    expected[2] = fourth[2];
    EXPECT_EQ(state.subModelSettings, expected);
    EXPECT_EQ(Text(Control::WindowLength), QString::number(fourth[2].windowLength));
    EXPECT_EQ(Text(Control::MinRate), QString::fromStdString(FormatGeneral(fourth[2].minRate)));
    EXPECT_EQ(Editor().UndoAction->text(), "Undo apply sweep settings to sub-model 3");
    EXPECT_TRUE(main->Project().ResultsUnsaved());
    EXPECT_TRUE(Status().contains("Setting #4")) << Status().toStdString();
    steps.push_back(state.subModelSettings);

    // Setting #3 into every sub-model.
    dialog->Table->selectRow(2);
    dialog->ApplyAllButton->click();
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    const std::vector<SubModelSettings> third = SweepSettingRecords(dialog->Snapshot(), dialog->Result().settings[2].settings);
    EXPECT_EQ(state.subModelSettings, third);
    EXPECT_FALSE(third[2] == fourth[2]);
    EXPECT_EQ(Text(Control::WindowLength), QString::number(third[2].windowLength));
    EXPECT_EQ(Editor().UndoAction->text(), "Undo apply sweep settings to all sub-models");
    steps.push_back(state.subModelSettings);

    // A tie-point edit after them; the sweep's settings now belong to another model.
    Editor().AddTiePoint(120, 2800);
    ASSERT_TRUE(messages.isEmpty()) << Messages();
    ASSERT_EQ(state.tiePointCount, 24);
    EXPECT_EQ(Editor().UndoAction->text(), "Undo add tie point");
    const std::vector<SubModelSettings> edited = state.subModelSettings;
    dialog->ApplyAllButton->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Run the sweep again")) << Messages();
    messages.clear();
    EXPECT_EQ(state.subModelSettings, edited);

    // Ctrl+Z (in the dialog as in the windows) and the menu's item undo the
    // edit, then the two applications, in turn.
    Key(dialog, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state.tiePointCount, 23);
    EXPECT_EQ(state.subModelSettings, steps[2]);
    EXPECT_EQ(Editor().UndoAction->text(), "Undo apply sweep settings to all sub-models");
    Trigger("Tie points", "Undo apply sweep settings to all sub-models");
    EXPECT_EQ(state.subModelSettings, steps[1]);
    EXPECT_TRUE(Status().startsWith("Undone: apply sweep settings to all sub-models")) << Status().toStdString();
    EXPECT_EQ(Text(Control::WindowLength), QString::number(fourth[2].windowLength));
    Key(dialog, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(state.subModelSettings, steps[0]);
    EXPECT_FALSE(Editor().UndoAction->isEnabled());
    EXPECT_EQ(Editor().RedoAction->text(), "Redo apply sweep settings to sub-model 3");

    // Ctrl+Shift+Z redoes them in the same order, the edit last.
    Key(dialog, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state.subModelSettings, steps[1]);
    EXPECT_TRUE(Status().startsWith("Redone: apply sweep settings to sub-model 3")) << Status().toStdString();
    Key(dialog, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state.subModelSettings, steps[2]);
    Key(dialog, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(state.tiePointCount, 24);
    EXPECT_EQ(state.subModelSettings, edited);
    EXPECT_TRUE(messages.isEmpty()) << Messages();
}

TEST_F(SweepApply, ClosingTheMainWindowWithTheDialogOpenOrRunningBreaksNothing) {
    closeAnswer = QMessageBox::Discard;
    SweepDialog* dialog = Sweep("band=default,0.5-2;window=1,5");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Tools().SweepRunning());
    // Closed mid-sweep: the windows go, the sweep's work is cancelled with them.
    main->close();
    EXPECT_FALSE(main->isVisible());
    main.reset();
    plots.reset();
    SUCCEED();
}

}  // namespace
}  // namespace lumbo
