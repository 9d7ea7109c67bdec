#pragma once
// The main window's menus and their keyboard shortcuts. Each piece of the
// window puts its own entries into them (a menu item that stands for a
// button presses it, and is enabled exactly when the button is: during a run
// only "Stop" acts); the "View" and "Help" menus are made here.
#include <QList>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

namespace lumbo {

class MainWindow;

struct MainActions {
    QAction *saveResult = nullptr, *quit = nullptr;
    QAction *run = nullptr, *alignAll = nullptr, *stop = nullptr, *previous = nullptr, *next = nullptr,
            *fullExtent = nullptr, *zoomToRecord = nullptr;
    QAction *showPlots = nullptr, *wholeCore = nullptr, *dataUnit = nullptr, *targetUnit = nullptr;
    QAction *shortcuts = nullptr, *fileFormats = nullptr, *about = nullptr;
    QMenu *project = nullptr, *alignment = nullptr, *view = nullptr, *help = nullptr;

    // Every action that has a shortcut, in menu order, the Project menu's too.
    QList<QAction*> WithShortcuts() const;
};

// Every action with a shortcut in every menu of the bar (sub-menus too), in
// menu order, each once: what "Keyboard shortcuts" lists.
QList<QAction*> EveryShortcutAction(const QMenuBar* bar);

// The "Project" menu (the project's commands, then "Quit"), "Alignment" (the
// run's commands, then navigation; "Align all sub-models" also on
// `alignmentBar`), "View" and "Help". Menus added later by other pieces
// (the quality tools, the tie-point mode) follow them.
MainActions BuildMainActions(MainWindow& window, QToolBar* alignmentBar);

}  // namespace lumbo
