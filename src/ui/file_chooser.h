#pragma once
// The main window's open and save dialogs as its commands use them: the
// open dialog offers the name last opened (or the folder last used), the
// save dialog what the command proposes, each with the command's filters.
// The dialogs themselves are the main window's replaceable hooks.
#include <QString>

namespace lumbo {

class MainWindow;

class FileChooser {
public:
    explicit FileChooser(MainWindow& main) : main_(main) {}

    // Empty for a cancel; a chosen name is remembered.
    QString ToOpen(const QString& filters);
    QString ToSave(const QString& filters, const QString& proposal);
    // The name last chosen in the save dialog when it lies in the folder last
    // used, else that name in the folder last used.
    QString LastSaved() const;
    // The filters of the dialog being shown.
    QString Filters() const { return filters_; }

private:
    MainWindow& main_;
    QString lastOpenName_, lastSaveName_, filters_;
};

}  // namespace lumbo
