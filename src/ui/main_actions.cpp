/*
 * Builds the main window's menu bar: Project, Alignment, View and Help. The project commands, run
 * controller and time-model panel each add their own entries, and their actions are then copied
 * into the MainActions fields. It also collects the actions that carry keyboard shortcuts for the
 * shortcuts dialog.
 */
#include "ui/main_actions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "ui/help_dialogs.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"
#include "ui/project_commands.h"
#include "ui/run_controller.h"
#include "ui/time_model_panel.h"
#include "ui/whole_core_window.h"

namespace lumbo {

// Looks only at actions placed directly in the four menus, not in their submenus, and skips a menu
// that has not been built.
QList<QAction*> MainActions::WithShortcuts() const {
    QList<QAction*> all;
    for (QMenu* menu : {project, alignment, view, help}) {
        if (!menu) continue;
        for (QAction* a : menu->actions()) {
            if (!a->shortcuts().isEmpty()) all << a;
        }
    }
    return all;
}

namespace {

// Recurses into submenus. An action reachable from two menus is listed once.
void CollectShortcuts(const QMenu* menu, QList<QAction*>& all) {
    for (QAction* a : menu->actions()) {
        if (a->menu()) CollectShortcuts(a->menu(), all);
        else if (!a->shortcuts().isEmpty() && !all.contains(a)) all << a;
    }
}

}  // namespace

// Walks every top-level menu of the bar, including menus added to the bar outside
// BuildMainActions.
QList<QAction*> EveryShortcutAction(const QMenuBar* bar) {
    QList<QAction*> all;
    for (QAction* top : bar->actions()) {
        if (top->menu()) CollectShortcuts(top->menu(), all);
    }
    return all;
}

// Each field is copied only after the owning object's AddTo has created its action, so that order
// must be kept. The lambdas capture the window by reference; they are connected with the window as
// context, so the connections end when it is destroyed.
MainActions BuildMainActions(MainWindow& w, QToolBar* alignmentBar) {
    MainActions a;
    a.project = w.menuBar()->addMenu("&Project");
    w.Project().AddTo(a.project);
    a.saveResult = w.Project().SaveResultAction;
    a.project->addSeparator();
    a.quit = a.project->addAction("&Quit");
    a.quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(a.quit, &QAction::triggered, &w, &QWidget::close);

    a.alignment = w.menuBar()->addMenu("&Alignment");
    w.Runs().AddTo(a.alignment, alignmentBar);
    a.run = w.Runs().RunAction;
    a.alignAll = w.Runs().AlignAllAction;
    a.stop = w.Runs().StopAction;
    a.alignment->addSeparator();
    w.TimeModel().AddTo(a.alignment);
    a.previous = w.TimeModel().PreviousAction;
    a.next = w.TimeModel().NextAction;
    a.fullExtent = w.TimeModel().FullExtentAction;
    a.zoomToRecord = w.TimeModel().ZoomToRecordAction;

    a.view = w.menuBar()->addMenu("&View");
    a.showPlots = a.view->addAction("Show &plots window");
    QObject::connect(a.showPlots, &QAction::triggered, &w, [&w] { w.Plots().ShowPlots(); });
    a.wholeCore = a.view->addAction("&Whole core");
    a.wholeCore->setObjectName("wholeCoreAction");
    a.wholeCore->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    a.wholeCore->setToolTip("The whole record's age-depth model, sedimentation rates and distance from the tie "
                            "points' linear ages, in a window of its own");
    QObject::connect(a.wholeCore, &QAction::triggered, &w, [&w] { w.WholeCore().ShowWindow(); });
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
    // The list is collected at click time, so it includes shortcuts added after the menus were
    // built.
    QObject::connect(a.shortcuts, &QAction::triggered, &w, [&w] { ShowShortcuts(&w, EveryShortcutAction(w.menuBar())); });
    QObject::connect(a.fileFormats, &QAction::triggered, &w, [&w] { ShowFileFormats(&w); });
    QObject::connect(a.about, &QAction::triggered, &w, [&w] { ShowAbout(&w); });
    return a;
}

}  // namespace lumbo
