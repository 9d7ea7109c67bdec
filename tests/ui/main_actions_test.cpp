// The keyboard, the menus beyond "Project", closing, and the file dialogs,
// as a user meets them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>

#include "core/lumbo_version.h"
#include "support/temp_dir.h"
#include "ui/data_loading.h"
#include "ui/help_dialogs.h"
#include "ui/main_actions.h"
#include "ui/matrix_charts.h"
#include "ui/project_commands.h"
#include "ui/windows_fixture.h"

namespace lumbo {
namespace {

namespace fs = std::filesystem;

// Key clicks go to the main window, so SetUp shows and activates it and checks that it really is
// the active window.
class Keyboard : public testing::Windows {
protected:
    void SetUp() override {
        Windows::SetUp();
        Reopen();
    }
    // Also called after a test closes the window, before it sends keys again.
    void Reopen() {
        main->show();
        main->activateWindow();
        QApplication::processEvents();
        // A failing ASSERT here only returns from Reopen, so the test goes on with keys that the
        // window may not receive.
        ASSERT_EQ(QApplication::activeWindow(), main.get());
    }
    // A key pressed in the main window; a run it starts is waited for.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(main.get(), static_cast<Qt::Key>(key), modifiers);
        WaitForRun();
    }
};

TEST_F(Keyboard, ShortcutsRunStopNavigateAndSave) {
    Key(Qt::Key_R, Qt::ControlModifier);  // nothing loaded: Run is disabled
    EXPECT_TRUE(messages.isEmpty()) << Messages();
    LoadExample(0);

    // Esc during a run: the menu bar is disabled then, Stop still answers.
    PaceRuns();
    // The zero-interval timer fires from the event loop while the run goes on. Once progress
    // reaches 3 it presses PageDown and Esc, and the flag makes it do this only once.
    bool pressed = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (pressed || Progress()->value() < 3) return;
        pressed = true;
        QTest::keyClick(main.get(), Qt::Key_PageDown);  // ignored during the run
        QTest::keyClick(main.get(), Qt::Key_Escape);
    });
    poll.start();
    // Key waits for the run, so it returns after Esc has stopped it.
    Key(Qt::Key_F5);
    poll.stop();
    PaceRuns(false);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(Map(ColorMapId::CostMap)->Active());
    EXPECT_TRUE(Status().startsWith("Stopped at target row ")) << Status().toStdString();
    // Still sub-model 1, which shows that the PageDown pressed during the run was ignored.
    EXPECT_EQ(Text(Control::SubModelNumber), "1");

    // Two PageDowns from 1 give 3 and one PageUp gives 2; Ctrl+R then runs sub-model 2, and
    // PageDown followed by F5 runs sub-model 3.
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Text(Control::SubModelNumber), "3");
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Text(Control::SubModelNumber), "2");
    Key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(Map(ColorMapId::CostMap)->Active());
    EXPECT_EQ(main->Matrices().Run().subModel, 2);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_F5);
    EXPECT_EQ(main->Matrices().Run().subModel, 3);

    testing::TempDir dir;
    nextFile = QString::fromStdString(dir.File("ages.txt"));
    // Ctrl+Alt+S saves the result and Ctrl+S the project, each to the path in nextFile.
    Key(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(fs::exists(dir.File("ages.txt")));
    nextFile = QString::fromStdString(dir.File("work.lumbo"));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(fs::exists(dir.File("work.lumbo")));
    LoadExample(1);
    // nextFile still names work.lumbo, so Ctrl+O reopens that project after example 1 was loaded
    // in between, and its 22 sub-models come back.
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(main->Loading().Sources().projectFile, nextFile);
    EXPECT_EQ(Text(Control::SubModelCount), "22");
    EXPECT_TRUE(messages.isEmpty()) << Messages();

    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(main->isVisible());
}

// The question is counted each time it is asked: Cancel (1), Save with the dialog cancelled (2),
// Save to kept.lumbo (3), Discard after a new run (4).
TEST_F(Keyboard, ClosingWithResultsNoProjectHoldsAsksFirst) {
    LoadExample(0);
    main->close();  // nothing run: no question
    EXPECT_EQ(closeQuestions, 0);
    EXPECT_FALSE(main->isVisible());
    Reopen();

    Key(Qt::Key_F5);
    closeAnswer = QMessageBox::Cancel;
    main->close();
    EXPECT_EQ(closeQuestions, 1);
    EXPECT_TRUE(main->isVisible());

    closeAnswer = QMessageBox::Save;
    nextFile.clear();  // the save dialog cancelled: the window stays
    main->close();
    EXPECT_TRUE(main->isVisible());
    testing::TempDir dir;
    nextFile = QString::fromStdString(dir.File("kept.lumbo"));
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(fs::exists(dir.File("kept.lumbo")));
    // Saving as part of closing clears the unsaved-results flag.
    EXPECT_FALSE(main->Project().ResultsUnsaved());

    Reopen();
    Key(Qt::Key_F5);
    closeAnswer = QMessageBox::Discard;
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(closeQuestions, 4);
}

TEST_F(Keyboard, HelpShowsTheShortcutsTheFileFormatsAndTheVersion) {
    main->Actions().shortcuts->trigger();
    auto* shortcuts = main->findChild<QTextBrowser*>("HelpText");
    ASSERT_NE(shortcuts, nullptr);
    const QString keys = shortcuts->toPlainText();
    for (const char* expected : {"Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+Alt+S", "Ctrl+R or F5", "Ctrl+Shift+R", "Esc", "PgUp",
                                 "PgDown", "Ctrl+Q", "Run", "Align all sub-models", "Stop", "Next sub-model",
                                 // the tie-point mode's and its table's keys
                                 "Ctrl+Z", "Ctrl+Shift+Z", "Delete", "F2", "Ctrl+C", "Ctrl+V", "Ctrl+A"}) {
        EXPECT_TRUE(keys.contains(expected)) << expected << " in " << keys.toStdString();
    }
    shortcuts->window()->close();
    QApplication::processEvents();

    // The user guide's file-formats page, built into the program: the
    // input rules, the result file's header line, the parameter file's layout.
    main->Actions().fileFormats->trigger();
    auto* formats = main->findChild<QTextBrowser*>("HelpText");
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats->window()->windowTitle(), "Lumbo: File formats");
    const QString text = formats->toPlainText();
    for (const char* expected :
         {"File formats", "Data, target and time-model files", "Wrong data sampling!", "Result file",
          "Depth   Time   Data_Value   Target_value ", "Nan", "Parameter file", "Lumbo_Params",
          "68 + 40 × (tie points − 1) bytes", "six 10-byte x87 extended values", "Project file"}) {
        // fromUtf8 is needed because some expected strings hold the non-ASCII signs × and −.
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    formats->window()->close();
    QApplication::processEvents();

    main->Actions().about->trigger();
    auto* about = main->findChild<QMessageBox*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->text().contains(QString("Lumbo, v ") + kLumboVersion));
    EXPECT_TRUE(about->text().contains("GNU General Public License, version 3 or later"));
}

TEST_F(Keyboard, DialogsStartInTheFolderLastUsedWithFilters) {
    testing::TempDir dir;
    // The example data file is copied into the temporary folder so that loading it makes that
    // folder the last one used.
    fs::copy_file(std::string(LUMBO_BIN_DIR) + "../Resources/data_ex0.txt", dir.File("core.txt"));
    const QString folder = QString::fromStdString(dir.Path());
    nextFile = QString::fromStdString(dir.File("core.txt"));
    Press("Data");
    ASSERT_TRUE(state.DataLoaded());

    // The real dialog: read where it starts and what it offers, then cancel.
    main->openFileDialog = defaultOpenFileDialog;
    QString start;
    QStringList filters;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            start = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            dialog->reject();
        }
    });
    Press("Target");
    EXPECT_EQ(start, folder);
    EXPECT_EQ(filters, (QStringList{"Text files (*.txt *.dat *.csv)", "All files (*)"}));

    // A project is proposed in that folder, the result beside the data file.
    nextFile.clear();
    Trigger("Project", "Save as...");
    EXPECT_EQ(proposedNames.back(), folder);
    Press("SaveToFile");
    EXPECT_EQ(proposedNames.back(), folder + "/lumbo_result.txt");
}

}  // namespace
}  // namespace lumbo
