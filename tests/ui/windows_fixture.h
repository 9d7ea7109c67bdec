#pragma once
// Both windows on the offscreen platform, with the message box, the file
// dialogs and the questions replaced by recorders, for tests that drive the
// real widgets.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <ostream>
#include <memory>
#include <vector>

#include "core/working_state.h"
#include "ui/file_drop.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"

// Test failures print a QString as its text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace lumbo::testing {

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        previousFolder_ = QDir::currentPath();
        plots = std::make_unique<PlotsWindow>();
        main = std::make_unique<MainWindow>(state, *plots);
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

    void LoadExample(int index) {
        main->exampleSetBox->setCurrentIndex(index);
        main->Guarded([&] { main->ExampleSetSelected(index); });
    }
    void Click(QPushButton* button) { button->click(); }
    std::string Messages() const { return messages.join("; ").toStdString(); }

    WorkingState state;
    std::function<void(const QString&)> defaultShowMessage;
    std::function<QString(const QString&)> defaultOpenFileDialog;
    std::unique_ptr<PlotsWindow> plots;
    std::unique_ptr<MainWindow> main;
    QStringList messages, proposedNames;
    QString nextFile;
    int dialogs = 0;
    int closeQuestions = 0;
    QMessageBox::StandardButton closeAnswer = QMessageBox::Cancel;
    QStringList askedFiles;
    std::vector<FileRole> proposedRoles, dropAnswer;
    QString previousFolder_;
};

}  // namespace lumbo::testing
