#include "ui/file_chooser.h"

#include <QFileInfo>

#include "ui/file_dialogs.h"
#include "ui/main_window.h"

namespace lumbo {

namespace {

// What a dialog offers: the name last chosen in it when it lies in the folder
// last used, else that name in the folder last used.
QString Proposal(const QString& lastName) {
    const QString folder = FileDialogs::LastFolder();
    if (lastName.isEmpty()) return FileDialogs::StartPath(QString());
    if (folder.isEmpty() || QFileInfo(lastName).absolutePath() == folder) return lastName;
    return FileDialogs::StartPath(QFileInfo(lastName).fileName());
}

}  // namespace

QString FileChooser::ToOpen(const QString& filters) {
    filters_ = filters;
    const QString name = main_.openFileDialog(Proposal(lastOpenName_));
    if (!name.isEmpty()) {
        lastOpenName_ = name;
        FileDialogs::Remember(name);
    }
    return name;
}

QString FileChooser::ToSave(const QString& filters, const QString& proposal) {
    filters_ = filters;
    lastSaveName_ = proposal;
    const QString name = main_.saveFileDialog(proposal);
    if (!name.isEmpty()) {
        lastSaveName_ = name;
        FileDialogs::Remember(name);
    }
    return name;
}

QString FileChooser::LastSaved() const { return Proposal(lastSaveName_); }

}  // namespace lumbo
