#pragma once
// The Help menu's windows: the keyboard shortcuts (read from the actions
// themselves), the file formats (the README's section, built into the
// program) and the About box. None of them blocks the program.
#include <QList>
#include <QString>

class QAction;
class QDialog;
class QWidget;

namespace lumbo {

// An HTML table: each action with a shortcut, and its keys.
QString ShortcutsHtml(const QList<QAction*>& actions);

// The "File formats" section of the README, in Markdown.
QString FileFormatsMarkdown();

// "Lumbo, v 1.0.1", what it does and what it is built with.
QString AboutText();

QDialog* ShowShortcuts(QWidget* parent, const QList<QAction*>& actions);
QDialog* ShowFileFormats(QWidget* parent);
QDialog* ShowAbout(QWidget* parent);

}  // namespace lumbo
