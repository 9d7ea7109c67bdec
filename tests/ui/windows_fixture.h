#pragma once
// Both windows on the offscreen platform, with the message box, the file
// dialogs and the questions replaced by recorders, and a small API that
// drives them as a user does: press a command by its caption, type into a
// field, pick from a selector, read a field, a chart, a series or the status
// bar, and wait for a run (which goes on a thread of its own) to end.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "core/view.h"
#include "core/working_state.h"
#include "ui/data_loading.h"
#include "ui/file_drop.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/matrix_charts.h"
#include "ui/project_commands.h"
#include "ui/matrix_color_map.h"
#include "ui/plots_window.h"
#include "ui/qt_view.h"
#include "ui/run_controller.h"
#include "ui/status_line.h"

// Test failures print a QString as its text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace lumbo::testing {

// The windows of one program, driven as a user drives them.
class WindowsDriver {
public:
    // The windows to drive from now on.
    void Drive(MainWindow& main, PlotsWindow& plots) {
        main_ = &main;
        plots_ = &plots;
    }

    // A button of either window by its caption ("Run", "Next>>", "Invert");
    // fails the test unless exactly one has it.
    QAbstractButton* Button(const QString& caption) const {
        std::vector<QAbstractButton*> found;
        for (QWidget* window : {static_cast<QWidget*>(main_), static_cast<QWidget*>(plots_)}) {
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
                if (b->text() == caption && b->window() == window) found.push_back(b);
            }
        }
        EXPECT_EQ(found.size(), 1u) << "buttons captioned " << caption.toStdString();
        return found.empty() ? nullptr : found.front();
    }
    // Clicks it; a run it starts is waited for.
    void Press(const QString& caption) {
        Start(caption);
        WaitForRun();
    }
    // Clicks it and returns at once.
    void Start(const QString& caption) {
        if (QAbstractButton* b = Button(caption)) b->click();
    }
    bool Enabled(const QString& caption) const {
        QAbstractButton* b = Button(caption);
        return b && b->isEnabled();
    }
    // A menu item by its menu's and its own text, mnemonics left out
    // ("Project", "Save as...").
    QAction* MenuItem(const QString& menu, const QString& item) const {
        const auto plain = [](QString text) { return text.remove('&'); };
        for (QAction* m : main_->menuBar()->actions()) {
            if (plain(m->text()) != menu || !m->menu()) continue;
            for (QAction* a : m->menu()->actions()) {
                if (plain(a->text()) == item) return a;
            }
        }
        ADD_FAILURE() << "no menu item " << menu.toStdString() << " > " << item.toStdString();
        return nullptr;
    }
    // Triggers a menu item; a run it starts is waited for.
    void Trigger(const QString& menu, const QString& item) {
        if (QAction* a = MenuItem(menu, item)) a->trigger();
        WaitForRun();
    }

    // The fields the engine knows, by what they hold.
    QWidget* Field(Control control) const { return main_->EngineView().Widget(control); }
    QString Text(Control control) const { return QString::fromStdString(main_->EngineView().Text(control)); }
    void Type(Control control, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(Field(control));
        ASSERT_NE(edit, nullptr) << "not an edit";
        edit->setText(text);
    }
    bool Checked(Control control) const { return main_->EngineView().Checked(control); }
    void Check(Control control, bool checked) {
        auto* box = qobject_cast<QCheckBox*>(Field(control));
        ASSERT_NE(box, nullptr) << "not a check box";
        box->setChecked(checked);
    }
    // Picks an entry of a selector as a user does.
    void Pick(Control control, int index) { Pick(qobject_cast<QComboBox*>(Field(control)), index); }
    // The selectors the engine does not know: "exampleSetBox", "solutionBox".
    void Pick(const char* selector, int index) { Pick(main_->findChild<QComboBox*>(selector), index); }
    QString Selected(const char* selector) const {
        auto* box = main_->findChild<QComboBox*>(selector);
        return box ? box->currentText() : QString("(no selector)");
    }
    QComboBox* Selector(const char* selector) const { return main_->findChild<QComboBox*>(selector); }
    void LoadExample(int index) { Pick("exampleSetBox", index); }
    // 0 the "Data" page, 1 the "DTW" page.
    void ShowPage(int index) { main_->findChild<QTabWidget*>("pages")->setCurrentIndex(index); }
    QWidget* Page(int index) const { return main_->findChild<QTabWidget*>("pages")->widget(index); }

    // Charts, series, colour maps, the progress bar, the status bar.
    LumboChart* Chart(ChartId chart) const { return main_->EngineView().Chart(chart); }
    QCPCurve* Series(SeriesId series) const { return main_->EngineView().Series(series); }
    MatrixColorMap* Map(ColorMapId map) const { return main_->EngineView().ColorMap(map); }
    QProgressBar* Progress() const { return main_->findChild<QProgressBar*>("progressBar"); }
    QString Status() const { return main_->Status().Message(); }

    // Runs.
    bool Running() const { return main_->Runs().Running(); }
    // Lets the windows go on until the run under way (if any) has ended.
    void WaitForRun() {
        if (!Running()) return;
        QEventLoop loop;
        QObject::connect(&main_->Runs(), &RunController::Finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_FALSE(Running()) << "the run did not end";
    }
    // Runs wait at every row for the windows: a test can act in the middle
    // of a run as reliably as a user can.
    void PaceRuns(bool paced = true) { main_->Runs().SetPaced(paced); }

private:
    void Pick(QComboBox* box, int index) {
        ASSERT_NE(box, nullptr) << "no such selector";
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    MainWindow* main_ = nullptr;
    PlotsWindow* plots_ = nullptr;
};

class Windows : public ::testing::Test, public WindowsDriver {
protected:
    void SetUp() override {
        plots = std::make_unique<PlotsWindow>();
        main = std::make_unique<MainWindow>(state, *plots);
        Drive(*main, *plots);
        main->Initialise(0, LUMBO_BIN_DIR);
        defaultShowMessage = main->showMessage;
        defaultOpenFileDialog = main->openFileDialog;
        main->showMessage = [this](const QString& text) { messages << text; };
        main->openFileDialog = [this](const QString& proposed) {
            proposedNames << proposed;
            ++dialogs;
            return nextFile;
        };
        main->saveFileDialog = main->openFileDialog;
        main->askSaveBeforeClose = [this] {
            ++closeQuestions;
            return closeAnswer;
        };
        main->askSaveBeforeReplacing = [this](const QString& question) {
            replaceQuestions << question;
            return replaceAnswer;
        };
        main->askLargeRun = [this](const QString& question) {
            largeRunQuestions << question;
            return largeRunAnswer;
        };
        main->askDropRoles = [this](const QStringList& files, const std::vector<FileRole>& proposed) {
            askedFiles = files;
            proposedRoles = proposed;
            return dropAnswer;
        };
    }
    void TearDown() override {
        main.reset();
        plots.reset();
        QDir::setCurrent(previousFolder_);
    }

    std::string Messages() const { return messages.join("; ").toStdString(); }

    QString previousFolder_ = QDir::currentPath();
    WorkingState state;
    std::unique_ptr<PlotsWindow> plots;
    std::unique_ptr<MainWindow> main;
    std::function<void(const QString&)> defaultShowMessage;
    std::function<QString(const QString&)> defaultOpenFileDialog;
    QStringList messages, proposedNames;
    QString nextFile;
    int dialogs = 0;
    int closeQuestions = 0;
    QMessageBox::StandardButton closeAnswer = QMessageBox::Cancel;
    // Asked before a load replaces unsaved work; Discard goes on as before.
    QStringList replaceQuestions;
    QMessageBox::StandardButton replaceAnswer = QMessageBox::Discard;
    // Asked before a run larger than the machine.
    QStringList largeRunQuestions;
    bool largeRunAnswer = false;
    QStringList askedFiles;
    std::vector<FileRole> proposedRoles, dropAnswer;
};

}  // namespace lumbo::testing
