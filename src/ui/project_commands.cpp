/*
 * Implements the Project menu and the "SaveToFile" button on top of the main window, and runs each
 * command inside main_.Guarded. Opening a project and saving one both end the same way: unsaved_
 * is cleared, projectFile_ records the file and the file goes onto the recent list, so a later
 * plain "Save" writes straight into it. MayReplace and MayClose ask about unsaved work before
 * anything loaded is replaced or the window closes. Charts are written through the engine's
 * QtView, and its pending changes are drawn first.
 */
#include "ui/project_commands.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "core/controls.h"
#include "core/time_model.h"
#include "io/project_file.h"
#include "io/result_file.h"
#include "ui/button_action.h"
#include "ui/data_loading.h"
#include "ui/file_chooser.h"
#include "ui/file_dialogs.h"
#include "ui/form_widgets.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"
#include "ui/posterior_tools.h"
#include "ui/quality_tools.h"
#include "ui/shown_model.h"
#include "ui/qt_view.h"
#include "ui/recent_projects.h"
#include "ui/status_line.h"
#include "ui/time_model_panel.h"
#include "ui/whole_core_window.h"

namespace lumbo {

QPushButton* ProjectCommands::BuildSaveResultButton(QWidget* parent) {
    // AddTo passes saveResult_ to its "Save result..." action, so this button is to be built
    // before AddTo runs.
    saveResult_ = MakeButton("saveResultButton", "SaveToFile", parent);
    connect(saveResult_, &QPushButton::clicked, this, [this] { main_.Guarded([this] { SaveResultClicked(); }); });
    return saveResult_;
}

void ProjectCommands::AddTo(QMenu* project) {
    OpenAction = project->addAction("&Open");
    recentMenu_ = project->addMenu("Open &recent");
    recentMenu_->setObjectName("recentProjectsMenu");
    // The list is rebuilt each time the submenu is about to open, so projects saved or opened
    // since then show up. The call below fills the list, and sets the menu's enabled state, before
    // the first showing.
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { RefreshRecentMenu(); });
    RefreshRecentMenu();
    SaveAction = project->addAction("&Save");
    SaveAsAction = project->addAction("Save &as...");
    project->addSeparator();
    SaveChartsAction = project->addAction("Save all &charts...");
    OpenAction->setObjectName("openProjectAction");
    SaveAction->setObjectName("saveAction");
    SaveAsAction->setObjectName("saveProjectAction");
    OpenAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    SaveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(SaveAction, &QAction::triggered, this, [this] { main_.Guarded([this] { SaveClicked(); }); });
    connect(OpenAction, &QAction::triggered, this, [this] { main_.Guarded([this] { OpenProjectClicked(); }); });
    connect(SaveAsAction, &QAction::triggered, this, [this] { main_.Guarded([this] { SaveProjectClicked(); }); });
    connect(SaveChartsAction, &QAction::triggered, this, [this] { main_.Guarded([this] { SaveChartsClicked(); }); });
    // The "Save result..." item is tied to the saveResult_ button built earlier, with Ctrl+Alt+S
    // as its shortcut.
    SaveResultAction = ActionPressing(project, "Save &result...", saveResult_,
                                      {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)});
}

void ProjectCommands::OpenProjectClicked() {
    // The question comes before the file dialog, so answering Cancel leaves the dialog closed and
    // everything loaded untouched. ShowPlots below also runs when the dialog was cancelled and the
    // name is empty.
    if (!MayReplace("opening a project")) return;
    const QString name = main_.Files().ToOpen(FileDialogs::kAllFilesFilter);
    if (!name.isEmpty()) OpenProjectFile(name);
    main_.Plots().ShowPlots();
}

void ProjectCommands::OpenProjectFile(const QString& fileName) {
    WorkingState& state = main_.State();
    QtView& view = main_.EngineView();
    // Ranges fixed on the three data charts for what was loaded before are released before the
    // project is read.
    for (ChartId chart : {ChartId::DataChart, ChartId::DataTargetChart, ChartId::RateChart}) view.ReleaseRange(chart);
    OpenProject(state, view, fileName.toStdString());
    // As navigation shows a sub-model: its stored settings, so that the next
    // run stores them back into its own record, and its two tie points.
    ShowSettingsRecord(state, view, state.subModelSettings[state.currentSubModel - 1]);
    ShowSubModelTiePoints(state, view);
    ShowSubModelRate(state, view);
    main_.TimeModel().Chart()->ResetZoom();
    main_.Loading().ProjectOpened(fileName);
    // After an open the work counts as saved, and this file becomes the target of a plain "Save".
    unsaved_ = false;
    projectFile_ = fileName;
    RecentProjects().Add(fileName);
    main_.Status().Confirm("Project opened: " + fileName);
}

void ProjectCommands::RefreshRecentMenu() {
    recentMenu_->clear();
    const QStringList files = RecentProjects().Files();
    for (const QString& file : files) {
        // Each entry shows the file name, then its folder in parentheses. The full path is kept in
        // the action's data and in the lambda's copy.
        QAction* open = recentMenu_->addAction(QFileInfo(file).fileName() + "  (" + QFileInfo(file).path() + ")");
        open->setData(file);
        connect(open, &QAction::triggered, this, [this, file] { OpenRecent(file); });
    }
    if (!files.isEmpty()) recentMenu_->addSeparator();
    QAction* clear = recentMenu_->addAction("Clear the list");
    // "Clear the list" is always present but greyed out when the list is empty, so the submenu
    // never opens empty.
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        RecentProjects().Clear();
        RefreshRecentMenu();
    });
    // While a run is in progress the whole submenu is disabled. OpenRecent also checks for a run
    // and returns silently.
    recentMenu_->setEnabled(!main_.RunInProgress());
}

void ProjectCommands::OpenRecent(const QString& fileName) {
    if (main_.RunInProgress()) return;
    // A file that is gone is removed from the list and the menu rebuilt before the message, so the
    // entry has disappeared by the time the user reads it.
    if (!QFileInfo::exists(fileName)) {
        RecentProjects().Remove(fileName);
        RefreshRecentMenu();
        main_.showMessage("The project " + fileName +
                          " no longer exists (moved, renamed or deleted): it was taken off the list of recent projects.");
        return;
    }
    main_.Guarded([this, fileName] {
        if (!MayReplace("opening a project")) return;
        OpenProjectFile(fileName);
        main_.Plots().ShowPlots();
    });
}

void ProjectCommands::SaveProjectClicked() { SaveProjectWithDialog(); }

void ProjectCommands::SaveClicked() { SaveProjectPlain(); }

bool ProjectCommands::SaveProjectWithDialog() {
    FileChooser& files = main_.Files();
    // The dialog opens at the last file saved and uses the all-files filter. An empty name (a
    // cancelled dialog) returns false without writing.
    const QString name = files.ToSave(FileDialogs::kAllFilesFilter, files.LastSaved());
    return !name.isEmpty() && SaveProjectTo(name);
}

bool ProjectCommands::SaveProjectPlain() {
    // A known project file is overwritten without a dialog. Otherwise the user is asked, with the
    // .lumbo filter and ProjectProposal() as the start.
    if (!projectFile_.isEmpty()) return SaveProjectTo(projectFile_);
    const QString name = main_.Files().ToSave(kProjectFilters, ProjectProposal());
    return !name.isEmpty() && SaveProjectTo(name);
}

QString ProjectCommands::ProjectProposal() const {
    const LoadedSources& sources = main_.Loading().Sources();
    // Examples: example set 3 gives "Ex3.lumbo" at StartPath. A data file "core.v2.txt" gives
    // "core.v2.lumbo" in its own folder, because completeBaseName strips only the last suffix.
    // With neither, the name is "lumbo_project.lumbo".
    QString base = sources.example >= 0 ? QString("Ex%1").arg(sources.example)
                   : !sources.dataFile.isEmpty() ? QFileInfo(sources.dataFile).completeBaseName()
                                                 : QString("lumbo_project");
    const QString name = base + ".lumbo";
    if (sources.example < 0 && !sources.dataFile.isEmpty()) {
        return QDir(QFileInfo(sources.dataFile).absolutePath()).filePath(name);
    }
    return FileDialogs::StartPath(name);
}

bool ProjectCommands::SaveProjectTo(const QString& name) {
    // A refusal or a failed write returns false and leaves unsaved_ and projectFile_ as they were.
    // MayReplace and MayClose rely on this to stop.
    if (main_.RefusedSave(name, "project")) return false;
    if (!SaveProject(main_.State(), main_.EngineView(), name.toStdString())) return false;
    unsaved_ = false;
    projectFile_ = name;
    RecentProjects().Add(name);
    main_.Status().Confirm("Project saved to " + name);
    return true;
}

void ProjectCommands::SaveResultClicked() {
    const QString proposal = FileDialogs::StartPath(main_.Loading().Sources().ResultProposal());
    const QString name = main_.Files().ToSave(FileDialogs::kTextFilters, proposal);
    if (name.isEmpty() || main_.RefusedSave(name, "result file")) return;
    // Writing a result file leaves unsaved_ alone, so the project still counts as unsaved.
    SaveResult(main_.State(), name.toStdString());
    main_.Status().Confirm("Result saved to " + name);
}

QStringList ProjectCommands::SaveAllCharts(const QString& folder, bool pngOnly) {
    QtView& view = main_.EngineView();
    // Pending changes are drawn first, and each chart is replotted at once before it is written.
    // This gives 19 files in all, or 7 with pngOnly (six PNGs plus whole_core.png).
    view.RefreshCharts();
    const std::pair<ChartId, const char*> charts[] = {
        {ChartId::DataChart, "data"},
        {ChartId::DataTargetChart, "data_and_target"},
        {ChartId::RateChart, "sedimentation_rate"},
        {ChartId::TimeModelChart, "time_model"},
        {ChartId::CostChart, "cost_matrix"},
        {ChartId::AccumulatedCostChart, "accumulated_cost_matrix"},
    };
    QStringList written;
    for (const auto& [id, name] : charts) {
        LumboChart* chart = view.Chart(id);
        chart->replot(QCustomPlot::rpImmediateRefresh);
        for (const char* suffix : {".png", ".pdf", ".svg"}) {
            if (pngOnly && QString(suffix) != ".png") continue;
            const QString file = QDir(folder).filePath(QString(name) + suffix);
            chart->SaveImage(file);
            written << file;
        }
    }
    // The whole-core views as one figure.
    const QString figure = QDir(folder).filePath("whole_core.png");
    main_.WholeCore().SaveFigure(figure);
    written << figure;
    return written;
}

void ProjectCommands::SaveChartsClicked() {
    const QString folder = FileDialogs::Folder(&main_, "Save all charts into");
    if (folder.isEmpty()) return;
    const QStringList written = SaveAllCharts(folder);
    main_.Status().Confirm(QString("%1 chart files saved to %2").arg(written.size()).arg(folder));
}

bool ProjectCommands::MayClose() {
    // A driver's runs leave their results beside the program: no question.
    if (!unsaved_ || main_.State().externalRun) return true;
    const QMessageBox::StandardButton answer = main_.askSaveBeforeClose();
    if (answer == QMessageBox::Cancel) return false;
    // Any answer other than Cancel or Save discards the work and lets the window close.
    if (answer != QMessageBox::Save) return true;
    bool saved = false;
    // saved stays false unless the save dialog completes a write inside Guarded, so a cancelled
    // dialog keeps the window open.
    main_.Guarded([&] { saved = SaveProjectWithDialog(); });
    return saved;
}

QStringList ProjectCommands::UnsavedWork() const {
    QStringList lines;
    if (unsaved_) lines << "The aligned sub-models or the edited tie points are in no saved project.";
    if (main_.Quality().Posterior().Unsaved()) {
        lines << "The posterior drawn is not saved (its intervals: \"Save intervals...\").";
    }
    return lines;
}

bool ProjectCommands::MayReplace(const QString& doing) {
    // With an outside driver the work is replaced without asking, as in MayClose.
    if (main_.State().externalRun) return true;
    const QStringList work = UnsavedWork();
    if (work.isEmpty()) return true;
    const QMessageBox::StandardButton answer =
        main_.askSaveBeforeReplacing(work.join("\n") + "\nSave before " + doing + "?");
    if (answer == QMessageBox::Cancel) return false;
    if (answer != QMessageBox::Save) return true;
    // The project is saved first with a plain "Save", which may itself ask for a name, and then
    // the posterior intervals. If either fails the replacing is cancelled. For example, if the
    // project is saved but the intervals dialog is cancelled, the result is false and the project
    // stays saved.
    if (unsaved_ && !SaveProjectPlain()) return false;
    if (main_.Quality().Posterior().Unsaved() && !main_.Quality().Posterior().SaveIntervals()) return false;
    return true;
}

}  // namespace lumbo
