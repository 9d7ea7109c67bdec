/*
 * Keeps one folder for the whole program in a function-local static. Every dialog's chosen name
 * updates it, and StartSession clears it. StartPath uses it to place a proposed name before the Qt
 * dialog opens.
 */
#include "ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace lumbo::FileDialogs {

namespace {

QString& Last() {
    static QString folder;
    return folder;
}

}  // namespace

void StartSession() { Last().clear(); }

QString LastFolder() { return Last(); }

void Remember(const QString& file) {
    // A cancelled dialog returns an empty name, which leaves the last folder as it was.
    if (file.isEmpty()) return;
    const QFileInfo info(file);
    Last() = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

QString StartPath(const QString& proposed) {
    if (Last().isEmpty()) return proposed;
    if (proposed.isEmpty()) return Last();
    // A proposal with a slash already names its folder. With last folder "/a/b", "core.txt"
    // becomes "/a/b/core.txt", while "/c/core.txt" stays as given.
    if (proposed.contains('/')) return proposed;
    return QDir(Last()).filePath(proposed);
}

QString OpenFile(QWidget* parent, const QString& caption, const QString& proposed, const QString& filters) {
    const QString name = QFileDialog::getOpenFileName(parent, caption, StartPath(proposed), filters);
    Remember(name);
    return name;
}

QString SaveFile(QWidget* parent, const QString& caption, const QString& proposed, const QString& filters) {
    const QString name = QFileDialog::getSaveFileName(parent, caption, StartPath(proposed), filters);
    Remember(name);
    return name;
}

QString Folder(QWidget* parent, const QString& caption) {
    const QString name = QFileDialog::getExistingDirectory(parent, caption, Last());
    Remember(name);
    return name;
}

}  // namespace lumbo::FileDialogs
