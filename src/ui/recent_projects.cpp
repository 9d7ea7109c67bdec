/*
 * Keeps a newest-first list of absolute project paths in QSettings under one key. Each change
 * reads the whole list, edits it and writes it back, so the object itself holds no state.
 */
#include "ui/recent_projects.h"

#include <QFileInfo>
#include <QSettings>

namespace lumbo {

namespace {
const char* const kKey = "recentProjects";
}

QStringList RecentProjects::Files() const { return QSettings().value(kKey).toStringList(); }

void RecentProjects::Add(const QString& file) {
    const QString path = QFileInfo(file).absoluteFilePath();
    QStringList files = Files();
    // Removing before prepending keeps each path once; re-adding the third entry moves it to the
    // front.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kKept) files.removeLast();
    Store(files);
}

void RecentProjects::Remove(const QString& file) {
    QStringList files = Files();
    files.removeAll(QFileInfo(file).absoluteFilePath());
    Store(files);
}

void RecentProjects::Clear() { Store({}); }

void RecentProjects::Store(const QStringList& files) {
    QSettings settings;
    settings.setValue(kKey, files);
}

}  // namespace lumbo
