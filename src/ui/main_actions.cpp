#include "ui/main_actions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "ui/help_dialogs.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"

namespace lumbo {

namespace {

QAction* Pressing(QMenu* menu, const QString& text, QPushButton* button, QList<QKeySequence> keys = {}) {
    QAction* action = menu->addAction(text);
    action->setShortcuts(keys);
    QObject::connect(action, &QAction::triggered, button, [button] { button->click(); });
    return action;
}

}  // namespace

QList<QAction*> MainActions::WithShortcuts() const {
    QList<QAction*> all;
    for (QMenu* menu : {qobject_cast<QMenu*>(saveResult->parent()), alignment, view, help}) {
        if (!menu) continue;
        for (QAction* a : menu->actions()) {
            if (!a->shortcuts().isEmpty()) all << a;
        }
    }
    return all;
}

MainActions BuildMainActions(MainWindow& w, QMenu* project) {
    MainActions a;
    w.openProjectAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    w.saveProjectAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    a.saveResult =
        Pressing(project, "Save &result...", w.saveResultButton, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    project->addSeparator();
    a.quit = project->addAction("&Quit");
    a.quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(a.quit, &QAction::triggered, &w, &QWidget::close);

    a.alignment = w.menuBar()->addMenu("&Alignment");
    a.run = Pressing(a.alignment, "&Run", w.runButton, {QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::Key_F5)});
    a.stop = Pressing(a.alignment, "&Stop", w.stopButton, {QKeySequence(Qt::Key_Escape)});
    // The menu bar is disabled during a run; the window's own copy of the
    // shortcut still reaches "Stop".
    w.addAction(a.stop);
    a.alignment->addSeparator();
    a.previous = Pressing(a.alignment, "&Previous sub-model", w.previousButton, {QKeySequence(Qt::Key_PageUp)});
    a.next = Pressing(a.alignment, "&Next sub-model", w.nextButton, {QKeySequence(Qt::Key_PageDown)});
    a.fullExtent = Pressing(a.alignment, "Show &full extent", w.fullExtentButton);

    a.view = w.menuBar()->addMenu("&View");
    a.showPlots = a.view->addAction("Show &plots window");
    QObject::connect(a.showPlots, &QAction::triggered, &w, [&w] { w.Plots().ShowPlots(); });
    a.view->addSeparator();
    a.dataUnit = a.view->addAction("&Data axis unit...");
    a.targetUnit = a.view->addAction("&Target axis unit...");
    QObject::connect(a.dataUnit, &QAction::triggered, &w, [&w] { w.RenameUnit(false); });
    QObject::connect(a.targetUnit, &QAction::triggered, &w, [&w] { w.RenameUnit(true); });

    a.help = w.menuBar()->addMenu("&Help");
    a.shortcuts = a.help->addAction("&Keyboard shortcuts");
    a.fileFormats = a.help->addAction("&File formats");
    a.help->addSeparator();
    a.about = a.help->addAction("&About Lumbo");
    QObject::connect(a.shortcuts, &QAction::triggered, &w, [&w] { ShowShortcuts(&w, w.Actions().WithShortcuts()); });
    QObject::connect(a.fileFormats, &QAction::triggered, &w, [&w] { ShowFileFormats(&w); });
    QObject::connect(a.about, &QAction::triggered, &w, [&w] { ShowAbout(&w); });
    return a;
}

}  // namespace lumbo
