/*
 * Builds the main window from its pieces and routes every command through one refresh path. The
 * constructor creates the view first, then the pieces in the order the pages need them, lays out
 * two scrolling pages beside the time-model column, builds the menus and fills in the dialog
 * hooks, which are replaceable std::function members. Commands go through Guarded, which shows
 * escaping errors and then calls AfterCommand. While a run holds the working state, AfterCommand
 * only redraws charts, and UpdateCommandStates also waits out a quality sweep. Closing and drops
 * are held back during a run. showMessage reads messageIcon_ and messageAdvice_, which ShowError
 * and ShowMessageWithAdvice set around their calls.
 */
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>
#include <new>

#include "core/lumbo_version.h"
#include "ui/chart_labels.h"
#include "ui/data_loading.h"
#include "ui/drop_loader.h"
#include "ui/drop_roles_dialog.h"
#include "ui/file_chooser.h"
#include "ui/file_dialogs.h"
#include "ui/fold_away.h"
#include "ui/linked_cursors.h"
#include "ui/lumbo_chart.h"
#include "ui/matrix_charts.h"
#include "ui/plots_window.h"
#include "ui/preprocessing_panel.h"
#include "ui/project_commands.h"
#include "ui/qt_view.h"
#include "ui/import_tools.h"
#include "ui/quality_tools.h"
#include "ui/save_guard.h"
#include "ui/run_controller.h"
#include "ui/settings_panel.h"
#include "ui/status_line.h"
#include "ui/tie_point_editor.h"
#include "ui/time_model_panel.h"
#include "ui/whole_core_window.h"
#include "ui/window_placement.h"

namespace lumbo {

MainWindow::MainWindow(WorkingState& state, PlotsWindow& plots, QWidget* parent)
    : QMainWindow(parent), state_(state), plots_(plots) {
    setObjectName("MainWindow");
    setWindowTitle(QString("Lumbo, v ") + kLumboVersion);
    // The view's hooks call back into this window when invoked, so showMessage and status_ only
    // need to be set by the time the engine reports something.
    QtViewHooks hooks;
    hooks.showMessage = [this](const QString& text) { showMessage(text); };
    hooks.showMessageWithAdvice = [this](const QString& text, const QString& advice) {
        ShowMessageWithAdvice(text, advice);
    };
    hooks.showState = [this](const QString& text) { status_->ShowState(text); };
    view_ = std::make_unique<QtView>(std::move(hooks));
    plots_.BindTo(view_->Bindings());
    // The pieces come before the pages because BuildDataPage uses loading_ and import_, and
    // BuildDtwPage uses runs_, project_ and quality_.
    files_ = std::make_unique<FileChooser>(*this);
    quality_ = std::make_unique<QualityTools>(*this);
    loading_ = std::make_unique<DataLoading>(*this);
    import_ = new ImportTools(*this);
    // The guard watches the loaded sources for the window's lifetime; the destructor hands it
    // nullptr before loading_ is destroyed.
    SaveGuard::Watch(&loading_->Sources());
    project_ = std::make_unique<ProjectCommands>(*this);
    runs_ = std::make_unique<RunController>(*this);

    // The pages on the left, the time-model column on the right, a handle
    // between them. The pages scroll when the window is smaller than they
    // are; the time-model column with its navigation stays in view.
    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(20, 20, 20, 20);
    columns_ = new QSplitter(Qt::Horizontal, central);
    columns_->setObjectName("columnSplitter");
    columns_->setHandleWidth(16);
    pages_ = new QTabWidget;
    pages_->setObjectName("pages");
    pages_->addTab(Scrolling(BuildDataPage()), "Data");
    pages_->addTab(Scrolling(BuildDtwPage()), "DTW");
    pages_->setCurrentIndex(0);
    columns_->addWidget(pages_);
    timeModel_ = new TimeModelPanel(*this, columns_);
    columns_->addWidget(timeModel_);
    // Only the pages can be collapsed, and with stretch 1 against 0 the pages take all extra width
    // while the time-model column keeps its size.
    columns_->setCollapsible(0, true);
    columns_->setCollapsible(1, false);
    columns_->setStretchFactor(0, 1);
    columns_->setStretchFactor(1, 0);
    columns->addWidget(columns_);
    // Narrower than the time-model column and a sliver of the pages, the
    // whole window scrolls.
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(central);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    setCentralWidget(scroll);
    wholeCore_ = new WholeCoreWindow(*this);
    BuildMenus();
    status_ = new StatusLine(statusBar());
    resize(852 + 40, 660 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + 40);
    setAcceptDrops(true);
    FileDialogs::StartSession();

    // ShowError and ShowMessageWithAdvice change messageIcon_ and messageAdvice_ just for the
    // duration of this call.
    showMessage = [this](const QString& text) {
        QMessageBox box(messageIcon_, "Lumbo", text, QMessageBox::Ok, this);
        if (!messageAdvice_.isEmpty()) box.setInformativeText(messageAdvice_);
        box.exec();
    };
    openFileDialog = [this](const QString& proposed) {
        return FileDialogs::OpenFile(this, "Open", proposed, files_->Filters());
    };
    saveFileDialog = [this](const QString& proposed) {
        return FileDialogs::SaveFile(this, "Save", proposed, files_->Filters());
    };
    askSaveBeforeClose = [this] {
        return QMessageBox::question(this, "Lumbo",
                                     "The results of the last run are in no saved project.\n"
                                     "Save the project before closing?",
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    };
    askSaveBeforeReplacing = [this](const QString& question) {
        return QMessageBox::question(this, "Lumbo", question,
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    };
    // The box has only Cancel and "Start the run", with Cancel as default, so Escape or closing
    // the box returns false; only the added button returns true.
    askLargeRun = [this](const QString& question) {
        QMessageBox box(QMessageBox::Question, "Lumbo", question, QMessageBox::Cancel, this);
        QAbstractButton* start = box.addButton("Start the run", QMessageBox::AcceptRole);
        box.setDefaultButton(QMessageBox::Cancel);
        box.exec();
        return box.clickedButton() == start;
    };
    askDropRoles = [this](const QStringList& files, const std::vector<FileRole>& proposed) {
        return AskDropRoles(this, files, proposed);
    };
    // The answer is trimmed, so a blank answer such as "   " becomes empty and RenameUnit treats
    // it like a cancel; "  m " becomes "m".
    askUnit = [this](const QString& question, const QString& current) {
        bool ok = false;
        const QString unit = QInputDialog::getText(this, "Lumbo", question, QLineEdit::Normal, current, &ok);
        return ok ? unit.trimmed() : QString();
    };

    AddTimeModelLegend(*timeModel_->Chart(), timeModel_->AgeDepthCurve(), timeModel_->TiePointCurve());
    LabelCharts();
    timeModel_->Chart()->SetKeepsUserZoom(true);
    for (ChartId chart : {ChartId::TimeModelChart, ChartId::CostChart, ChartId::AccumulatedCostChart}) {
        status_->Follow(view_->Chart(chart));
    }
    quality_->Attach(actions_.alignment);
    import_->Attach(actions_.project);
    tiePoints_ = std::make_unique<TiePointEditor>(*this, plots_);
    new LinkedCursors(*this, plots_);  // a child of the window
    // Placed once the window has all its bars: placed before the tie-point
    // tool bar, it grew past the screen's bottom edge.
    PlaceSideBySide(*this, plots_);
    plots_.SetCompanion(this);
    // Gives the commands their first enabled states now that every piece exists.
    UpdateCommandStates();
}

MainWindow::~MainWindow() { SaveGuard::Watch(nullptr); }

QWidget* MainWindow::BuildDataPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    QWidget* loadRows = loading_->BuildLoadRows(page);
    // Assumes the load rows use a QGridLayout; the import button goes in row 2, column 2.
    static_cast<QGridLayout*>(loadRows->layout())->addWidget(import_->BuildImportButton(loadRows), 2, 2, Qt::AlignLeft);
    layout->addWidget(loadRows, 0, 0);
    preprocessing_ = new PreprocessingPanel(*this, page);
    layout->addWidget(preprocessing_, 1, 0);
    // The empty third row takes the spare height, so the load rows and the preprocessing panel
    // stay at the top.
    layout->setRowStretch(2, 1);
    return page;
}

QWidget* MainWindow::BuildDtwPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // The settings and commands above, the colour maps below, a handle
    // between them: dragged up (to the top, the controls fold away) the maps
    // get the room.
    dtwSplitter_ = new QSplitter(Qt::Vertical, page);
    dtwSplitter_->setObjectName("dtwSplitter");
    auto* controls = new QWidget;
    controls->setObjectName("dtwControls");
    auto* top = new QVBoxLayout(controls);
    top->setContentsMargins(0, 0, 0, 0);
    // The panel asks the run controller whether a run is going each time it needs to know, rather
    // than keeping a copy.
    settings_ = new SettingsPanel(state_, *view_, [this] { return runs_->Running(); }, controls);
    top->addWidget(settings_);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(runs_->BuildRunButton(controls));
    buttons->addWidget(runs_->BuildStopButton(controls));
    buttons->addWidget(project_->BuildSaveResultButton(controls));
    buttons->addStretch(1);
    top->addLayout(buttons);
    top->addWidget(quality_->BuildDtwCommands(controls));
    top->addWidget(quality_->BuildDiagnosticsPanel(controls));
    dtwSplitter_->addWidget(controls);
    KeepWholeUntilFolded(controls);

    matrices_ = new MatrixCharts(state_, *view_, dtwSplitter_);
    dtwSplitter_->addWidget(matrices_);
    // The controls can be folded away but the maps cannot, and the maps take all extra height.
    dtwSplitter_->setCollapsible(0, true);
    dtwSplitter_->setCollapsible(1, false);
    dtwSplitter_->setStretchFactor(0, 0);
    dtwSplitter_->setStretchFactor(1, 1);
    layout->addWidget(dtwSplitter_, 1);
    layout->addWidget(runs_->BuildProgressBar(page));
    layout->addWidget(runs_->BuildRunInfo(page));
    return page;
}

QWidget* MainWindow::Scrolling(QWidget* page) {
    auto* scroll = new QScrollArea;
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

void MainWindow::BuildMenus() {
    // The tool bar must exist before BuildMainActions, which puts "Align all sub-models" on it.
    alignmentBar_ = new QToolBar("Alignment", this);
    alignmentBar_->setObjectName("AlignmentToolBar");
    alignmentBar_->setMovable(false);
    alignmentBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, alignmentBar_);
    actions_ = BuildMainActions(*this, alignmentBar_);
}

void MainWindow::LabelCharts() {
    LabelTimeModelChart(*timeModel_->Chart(), units_);
    matrices_->Label(units_);
    plots_.Label(units_);
    // Guarded so that labelling also works when called before the whole-core window exists.
    if (wholeCore_) wholeCore_->Sync();
}

void MainWindow::Initialise(int argumentCount, const QString& executableFolder) {
    // Exactly four arguments mark an external run, and loading and the import button are then
    // locked.
    state_.externalRun = argumentCount == 4;
    if (state_.externalRun) {
        loading_->LockForDriver();
        import_->ImportButton->setEnabled(false);
    }
    state_.resourcesFolder = "../Resources/";
    // The relative resources folder is resolved against the executable's folder once it is
    // current.
    QDir::setCurrent(executableFolder);
    InitialiseWorkingState(state_);
    matrices_->RunStarting();  // inactive colour maps
}

bool MainWindow::RunInProgress() const { return runs_->Running(); }

// True when the guard returns a refusal text; that text is shown first.
bool MainWindow::RefusedSave(const QString& file, const std::string& role) {
    const QString refusal = SaveGuard::Refusal(file, role);
    if (!refusal.isEmpty()) showMessage(refusal);
    return !refusal.isEmpty();
}

void MainWindow::ShowError(const QString& text) {
    // Critical only for this one message; every other showMessage call uses Warning.
    messageIcon_ = QMessageBox::Critical;
    showMessage(text);
    messageIcon_ = QMessageBox::Warning;
}

void MainWindow::Guarded(const std::function<void()>& command) {
    try {
        command();
    } catch (const std::bad_alloc&) {
        ShowError("Out of memory");
    } catch (const std::exception& e) {
        ShowError(QString::fromStdString(e.what()));
    }
    // Also runs after a caught error, so the windows follow whatever the failed command left
    // behind.
    AfterCommand();
}

void MainWindow::AfterCommand() {
    // Charts redraw even during a run; everything after the check reads the working state the run
    // owns.
    view_->RefreshCharts();
    // A run started by the command owns the working state until it has ended.
    if (runs_->Running()) return;
    if (tiePoints_) tiePoints_->Sync();
    UpdateCommandStates();
    wholeCore_->Sync();
}

void MainWindow::UpdateCommandStates() {
    // A sweep's lock gives the commands back when it ends.
    if (runs_->Running() || quality_->SweepRunning()) return;
    runs_->Sync();
    loading_->Sync();
    matrices_->Sync();
    quality_->Sync();
    import_->Sync();
    timeModel_->Sync();
    ShowTitle();
}

void MainWindow::ShowTitle() {
    const QString program = QString("Lumbo, v ") + kLumboVersion;
    const QString project = project_->ProjectFile();
    // The project's name, marked while the windows hold what it does not.
    setWindowTitle(project.isEmpty() ? program : QFileInfo(project).fileName() + "[*] - " + program);
    setWindowModified(!project.isEmpty() && project_->ResultsUnsaved());
}

void MainWindow::TiePointsEdited(const QString& what) {
    // Marked unsaved before UpdateCommandStates so that ShowTitle shows the modified mark.
    project_->MarkUnsaved();
    matrices_->FollowTiePoints();
    status_->ShowState(what);
    UpdateCommandStates();
}

void MainWindow::ShowMessageWithAdvice(const QString& text, const QString& advice) {
    messageAdvice_ = advice;
    // The advice is cleared when this scope ends, even if showMessage throws, so later messages
    // never carry stale advice.
    struct Forget {
        QString& advice;
        ~Forget() { advice.clear(); }
    } forget{messageAdvice_};
    showMessage(text);
}

void MainWindow::RenameUnit(bool target) {
    // A reference to the chosen field, so the assignment below changes units_ directly.
    QString& unit = target ? units_.target : units_.data;
    const QString answer =
        askUnit(target ? "Unit of the target axis (time):" : "Unit of the data axis (depth):", unit);
    if (answer.isEmpty()) return;
    unit = answer;
    LabelCharts();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Files are accepted only when none are being refused; during a run the cursor shows the drop
    // as refused.
    if (!runs_->Running() && !DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty() || runs_->Running()) return;
    event->acceptProposedAction();
    // Loading runs inside Guarded, so a bad file gives a message box and the usual refresh.
    Guarded([&] { loading_->LoadDropped(files); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (runs_->Running()) {
        // The run owns the working state: stop it and close once it has ended.
        runs_->CloseWhenStopped();
        event->ignore();
        return;
    }
    // ProjectCommands decides whether unsaved work allows closing; if not, the window stays open.
    if (!project_->MayClose()) {
        event->ignore();
        return;
    }
    // The plots window is closed first, then the application's event loop is told to end.
    plots_.close();
    event->accept();
    QCoreApplication::quit();
}

}  // namespace lumbo
