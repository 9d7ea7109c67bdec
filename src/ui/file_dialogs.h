#pragma once
// The file dialogs of both windows: they start in the folder last used in
// this session (nothing is stored between sessions) and offer file-type
// filters.
#include <QString>

class QWidget;

namespace lumbo::FileDialogs {

// Filters of the dialogs that open or save two-column text files.
inline const char* const kTextFilters = "Text files (*.txt *.dat *.csv);;All files (*)";
inline const char* const kAllFilesFilter = "All files (*)";

// A new session (a new main window): no folder used yet.
void StartSession();

// The folder of the file last chosen in any dialog of this session; empty
// before the first.
QString LastFolder();
// Makes the folder of `file` (or `file` itself when it is a folder) the last one.
void Remember(const QString& file);
// Where a dialog starts: `proposed` when it names a folder of its own, else
// `proposed` inside the last folder (the last folder alone when `proposed`
// is empty).
QString StartPath(const QString& proposed);

// Modal dialogs; an empty name is a cancel. A chosen name is remembered.
QString OpenFile(QWidget* parent, const QString& caption, const QString& proposed, const QString& filters);
QString SaveFile(QWidget* parent, const QString& caption, const QString& proposed, const QString& filters);
QString Folder(QWidget* parent, const QString& caption);

}  // namespace lumbo::FileDialogs
