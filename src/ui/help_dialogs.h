#pragma once
// The Help menu's windows: the keyboard shortcuts (read from the actions
// themselves), the file formats (the user guide's page, built into the
// program) and the About box. None of them blocks the program.
#include <QList>
#include <QString>

class QAction;
class QDialog;
class QWidget;

namespace lumbo {

// An HTML table: each action with a shortcut, and its keys.
QString ShortcutsHtml(const QList<QAction*>& actions);

// The user guide's file-formats page (docs/guide/file-formats.md), in Markdown.
QString FileFormatsMarkdown();

// "Lumbo, v " and the version, what it does, what it is built with and the
// licences.
QString AboutText();

QDialog* ShowShortcuts(QWidget* parent, const QList<QAction*>& actions);
QDialog* ShowFileFormats(QWidget* parent);
QDialog* ShowAbout(QWidget* parent);

}  // namespace lumbo
