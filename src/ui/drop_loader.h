#pragma once
// Loading the files dropped on the main window: a project opens; text files
// load as data, target and time model (in that order), asking the user what
// they are where the drop does not say.
#include <QStringList>

class QMimeData;

namespace lumbo {

class MainWindow;

// The local files of a drag, or none when any of it is not a local file.
QStringList DroppedFiles(const QMimeData* mime);

void LoadDroppedFiles(MainWindow& window, const QStringList& files);

}  // namespace lumbo
