#pragma once
// The main window's menus beyond "Project" and its keyboard shortcuts. Each
// action presses the button it stands for, so it obeys the button's enabled
// state: during a run only "Stop" acts.
#include <QList>

class QAction;
class QMenu;

namespace lumbo {

class MainWindow;

struct MainActions {
    QAction *saveResult = nullptr, *quit = nullptr;
    QAction *run = nullptr, *stop = nullptr, *previous = nullptr, *next = nullptr, *fullExtent = nullptr;
    QAction *showPlots = nullptr, *dataUnit = nullptr, *targetUnit = nullptr;
    QAction *shortcuts = nullptr, *fileFormats = nullptr, *about = nullptr;
    QMenu *alignment = nullptr, *view = nullptr, *help = nullptr;

    // Every action that has a shortcut, in menu order, the Project menu's too.
    QList<QAction*> WithShortcuts() const;
};

// Adds shortcuts and mnemonics to the Project menu's items, "Save result..."
// and "Quit" to it, and the "Alignment", "View" and "Help" menus.
MainActions BuildMainActions(MainWindow& window, QMenu* project);

}  // namespace lumbo
