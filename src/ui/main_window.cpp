#include "ui/main_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>

#include "align/cell_provider.h"
#include "align/run_alignment.h"
#include "io/driver_files.h"
#include "quality/run_from_controls.h"
#include "core/controls.h"
#include "core/lumbo_version.h"
#include "core/navigation.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "io/param_file.h"
#include "io/project_file.h"
#include "io/result_file.h"
#include "prep/preprocessing.h"
#include "ui/chart_labels.h"
#include "ui/drop_loader.h"
#include "ui/drop_roles_dialog.h"
#include "ui/file_dialogs.h"
#include "ui/lumbo_chart.h"
#include "ui/matrix_color_map.h"
#include "ui/plots_window.h"
#include "ui/qt_view.h"
#include "ui/save_guard.h"
#include "ui/quality_tools.h"
#include "ui/run_diagnostics_panel.h"
#include "ui/status_line.h"
#include "ui/tie_point_editor.h"
#include "ui/window_placement.h"

namespace lumbo {
namespace {

QPushButton* MakeButton(const char* name, const QString& caption, QWidget* parent, const QString& hint = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

QLineEdit* MakeEdit(const char* name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    // Room for ten characters whatever the window's width: a narrow window
    // scrolls instead of cutting numbers short.
    const int width = e->fontMetrics().horizontalAdvance("0.000000000") + 14;
    e->setMinimumWidth(width);
    e->setMaximumWidth(std::max(110, width));
    return e;
}

QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// An edit with its caption above it.
QWidget* Labeled(QLabel* label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(label);
    layout->addWidget(field);
    return box;
}

const char* const kExampleFiles[3][3] = {
    {"data_ex0.txt", "target_ex0.txt", "tmodel_ex0.txt"},
    {"data_ex1.txt", "target_ex1.txt", "tmodel_ex1.txt"},
    {"data_ex2.txt", "La2011ecc.txt", "tmodel_ex2.txt"},
};
const char* const kSolutionFiles[4] = {"La2011ecc.txt", "La2004ecc.txt", "La2004obl.txt", "La2004pibar.txt"};

// What a dialog offers: the name last chosen in it when it lies in the folder
// last used, else that name in the folder last used.
QString Proposal(const QString& lastName) {
    const QString folder = FileDialogs::LastFolder();
    if (lastName.isEmpty()) return FileDialogs::StartPath(QString());
    if (folder.isEmpty() || QFileInfo(lastName).absolutePath() == folder) return lastName;
    return FileDialogs::StartPath(QFileInfo(lastName).fileName());
}

}  // namespace

MainWindow::MainWindow(WorkingState& state, PlotsWindow& plots, QWidget* parent)
    : QMainWindow(parent), state_(state), plots_(plots) {
    setObjectName("MainWindow");
    setWindowTitle(QString("Lumbo, v ") + kLumboVersion);
    quality_ = std::make_unique<QualityTools>(*this);

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(20, 20, 20, 20);
    columns->setSpacing(16);
    pages = new QTabWidget(central);
    pages->setObjectName("pages");
    pages->addTab(BuildDataPage(), "Data");
    pages->addTab(BuildDtwPage(), "DTW");
    pages->setCurrentIndex(0);
    columns->addWidget(pages, 1);
    columns->addWidget(BuildRightColumn(), 0);

    // The window scrolls when it is smaller than its content.
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(central);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    setCentralWidget(scroll);
    BuildMenu();
    status_ = new StatusLine(statusBar());
    resize(852 + 40, 660 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + 40);
    PlaceSideBySide(*this, plots_);
    plots_.SetCompanion(this);
    setAcceptDrops(true);
    FileDialogs::StartSession();
    SaveGuard::Watch(&sources_);

    view_ = std::make_unique<QtView>(*this, plots_);
    showMessage = [this](const QString& text) {
        QMessageBox box(messageIcon_, "Lumbo", text, QMessageBox::Ok, this);
        if (!messageAdvice_.isEmpty()) box.setInformativeText(messageAdvice_);
        box.exec();
    };
    openFileDialog = [this](const QString& proposed) {
        return FileDialogs::OpenFile(this, "Open", proposed, dialogFilters_);
    };
    saveFileDialog = [this](const QString& proposed) {
        return FileDialogs::SaveFile(this, "Save", proposed, dialogFilters_);
    };
    askSaveBeforeClose = [this] {
        return QMessageBox::question(this, "Lumbo",
                                     "The results of the last run are in no saved project.\n"
                                     "Save the project before closing?",
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    };
    askDropRoles = [this](const QStringList& files, const std::vector<FileRole>& proposed) {
        return AskDropRoles(this, files, proposed);
    };
    askUnit = [this](const QString& question, const QString& current) {
        bool ok = false;
        const QString unit = QInputDialog::getText(this, "Lumbo", question, QLineEdit::Normal, current, &ok);
        return ok ? unit.trimmed() : QString();
    };

    AddMainLegendsAndColourBars(*this);
    LabelMainCharts(*this, units_, matrices_);
    LabelPlotsCharts(plots_, units_);
    for (LumboChart* chart : {timeModelChart, costChart, accumulatedCostChart}) {
        chart->SetKeepsUserZoom(true);
        status_->Follow(chart);
    }
    ConnectCommands();
    quality_->Attach(actions_.alignment);
    tiePoints_ = std::make_unique<TiePointEditor>(*this, plots_);
    UpdateCommandStates();
}

MainWindow::~MainWindow() { SaveGuard::Watch(nullptr); }

QWidget* MainWindow::BuildDataPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    layout->setColumnStretch(3, 1);

    dataButton =
        MakeButton("dataButton", "Data", page, "Space delimited text file:  col1 - depth (time); col2 - value");
    exampleSetBox = new QComboBox(page);
    exampleSetBox->setObjectName("exampleSetBox");
    exampleSetBox->addItems({"Ex0", "Ex1", "Ex2", ""});
    exampleSetBox->setPlaceholderText("Select Example Set");
    exampleSetBox->setCurrentIndex(-1);
    targetButton =
        MakeButton("targetButton", "Target", page, "Space delimited text file:  col1 - time (depth); col2 - value");
    solutionBox = new QComboBox(page);
    solutionBox->setObjectName("solutionBox");
    solutionBox->addItems({"La2011ecc", "La2004ecc", "La2004obl", "La2004pibar", ""});
    solutionBox->setPlaceholderText("Select Laskar Solution");
    solutionBox->setCurrentIndex(-1);
    timeModelButton = MakeButton("timeModelButton", "TimeModel", page,
                                 "Space delimited text file:  col1 - data depth (time); col2 - target time (depth)");
    layout->addWidget(dataButton, 0, 0);
    layout->addWidget(MakeLabel("orLabel1", "or", page), 0, 1);
    layout->addWidget(exampleSetBox, 0, 2);
    layout->addWidget(targetButton, 1, 0);
    layout->addWidget(MakeLabel("orLabel2", "or", page), 1, 1);
    layout->addWidget(solutionBox, 1, 2);
    layout->addWidget(timeModelButton, 2, 0);

    auto* group = new QGroupBox("Pre-Process Data and Target", page);
    group->setObjectName("preprocessingGroup");
    auto* g = new QGridLayout(group);
    intervalEdit = MakeEdit("intervalEdit", "0.01", group);
    g->addWidget(MakeLabel("intervalLabel", "Data resampling interval", group), 0, 0);
    g->addWidget(intervalEdit, 0, 1);
    g->setColumnStretch(2, 1);
    seriesChoiceBox = new QComboBox(group);
    seriesChoiceBox->setObjectName("seriesChoiceBox");
    seriesChoiceBox->addItems({"Data", "Target"});
    seriesChoiceBox->setCurrentIndex(0);
    g->addWidget(seriesChoiceBox, 1, 0);
    g->addWidget(quality_->BuildInvertButton(group), 1, 1);
    detrendBox = new QCheckBox("Remove Linear Trend", group);
    detrendBox->setObjectName("detrendBox");
    g->addWidget(detrendBox, 2, 0, 1, 2);

    auto* panel = new QFrame(group);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* p = new QGridLayout(panel);
    tanerBox = new QCheckBox("Taner Filter", panel);
    tanerBox->setObjectName("tanerBox");
    filterLowEdit = MakeEdit("filterLowEdit", "0", panel);
    filterHighEdit = MakeEdit("filterHighEdit", "0.5", panel);
    filterHighEdit->setToolTip("Nyquist freq. at the beginning");
    filterRollEdit = MakeEdit("filterRollEdit", "10", panel);
    p->addWidget(tanerBox, 0, 0, 1, 3);
    p->addWidget(Labeled(new QLabel("LF", panel), filterLowEdit, panel), 1, 0);
    p->addWidget(Labeled(new QLabel("HF", panel), filterHighEdit, panel), 1, 1);
    auto* roll = new QWidget(panel);
    auto* rollLayout = new QHBoxLayout(roll);
    rollLayout->setContentsMargins(0, 0, 0, 0);
    rollLayout->addWidget(MakeLabel("rollPowerLabel", "10**", roll), 0, Qt::AlignBottom);
    rollLayout->addWidget(Labeled(new QLabel("Roll", roll), filterRollEdit, roll));
    p->addWidget(roll, 1, 2);
    g->addWidget(panel, 3, 0, 1, 2);

    processButton = MakeButton("processButton", "Process", group);
    backToOriginalButton = MakeButton("backToOriginalButton", "BackToOriginal", group);
    g->addWidget(processButton, 4, 0);
    g->addWidget(backToOriginalButton, 4, 1);
    layout->addWidget(group, 3, 0, 1, 4);
    layout->setRowStretch(4, 1);
    return page;
}

QWidget* MainWindow::BuildDtwPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* settings = new QGridLayout;
    minRateEdit = MakeEdit("minRateEdit", "1", page);
    maxRateEdit = MakeEdit("maxRateEdit", "20", page);
    windowEdit = MakeEdit("windowEdit", "1", page);
    elasticityEdit = MakeEdit("elasticityEdit", "100", page);
    elasticityEdit->setToolTip("Max ratios of two consecutive steps \nin warping path");
    hiatusesBox = new QCheckBox("Allow Hiatuses", page);
    hiatusesBox->setObjectName("hiatusesBox");
    costMethodBox = new QComboBox(page);
    costMethodBox->setObjectName("costMethodBox");
    costMethodBox->addItems({"Euclide", "Correlation"});
    costMethodBox->setCurrentIndex(0);
    settings->addWidget(MakeLabel("minRateLabel", "Min Sed. Rate", page), 0, 0);
    settings->addWidget(minRateEdit, 0, 1);
    settings->addWidget(hiatusesBox, 0, 2, 1, 2);
    settings->addWidget(MakeLabel("maxRateLabel", "Max Sed. Rate ", page), 1, 0);
    settings->addWidget(maxRateEdit, 1, 1);
    settings->addWidget(MakeLabel("costMethodLabel", "Cost method:", page), 1, 2);
    settings->addWidget(costMethodBox, 1, 3);
    settings->addWidget(MakeLabel("windowLabel", "Window length:", page), 2, 0);
    settings->addWidget(windowEdit, 2, 1);
    settings->addWidget(MakeLabel("elasticityLabel", "Elasticity (dv/dt)", page), 2, 2);
    settings->addWidget(elasticityEdit, 2, 3);
    settings->setColumnStretch(4, 1);
    layout->addLayout(settings);

    auto* buttons = new QHBoxLayout;
    runButton = MakeButton("runButton", "Run", page);
    stopButton = MakeButton("stopButton", "Stop", page);
    saveResultButton = MakeButton("saveResultButton", "SaveToFile", page);
    buttons->addWidget(runButton);
    buttons->addWidget(stopButton);
    buttons->addWidget(saveResultButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(quality_->BuildDtwCommands(page));
    layout->addWidget(quality_->BuildDiagnosticsPanel(page));

    costChart = new LumboChart("", "Cost matrix", 100, page);
    accumulatedCostChart = new LumboChart("", "Accumulate cost matrix", 100, page);
    costChart->setObjectName("costChart");
    accumulatedCostChart->setObjectName("accumulatedCostChart");
    costMap = costChart->AddColorMap();
    accumulatedCostMap = accumulatedCostChart->AddColorMap();
    costMap->SetHandler([this](double x, double y) { return MatrixValueAt(state_, MatrixKind::Cost, x, y); });
    accumulatedCostMap->SetHandler([this](double x, double y) { return MatrixValueAt(state_, MatrixKind::D, x, y); });
    // Slices of about 1e7 cells: a few hundredths of a second on a quiet machine.
    accumulatedCostMap->SetKeySampling(
        [this](double lo, double hi, double centre, bool& exact) {
            return SampleCoordinate(state_, MatrixKind::D, lo, hi, centre, exact);
        },
        [this](const std::vector<double>& keys) { return PrepareSamples(state_, MatrixKind::D, keys, 10000000); });
    QPen white(Qt::white, 1);
    costPathCurve = costChart->AddLineSeries(white);
    accumulatedPathCurve = accumulatedCostChart->AddLineSeries(white);
    auto* charts = new QHBoxLayout;
    charts->addWidget(costChart, 1);
    charts->addWidget(accumulatedCostChart, 1);
    costChart->setMinimumHeight(230);
    accumulatedCostChart->setMinimumHeight(230);
    layout->addLayout(charts, 1);

    progressBar = new QProgressBar(page);
    progressBar->setObjectName("progressBar");
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    runInfoLabel = MakeLabel("runInfoLabel", "Time elapsed", page);
    layout->addWidget(progressBar);
    layout->addWidget(runInfoLabel);
    return page;
}

QWidget* MainWindow::BuildRightColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* counter = new QHBoxLayout;
    subModelLabel = MakeLabel("subModelLabel", "1", column);
    subModelCountLabel = MakeLabel("subModelCountLabel", "1", column);
    counter->addWidget(MakeLabel("subModelWordLabel", "Sub-model", column));
    counter->addWidget(subModelLabel);
    counter->addWidget(MakeLabel("ofLabel", "of", column));
    counter->addWidget(subModelCountLabel);
    counter->addStretch(1);
    layout->addLayout(counter);

    auto* nav = new QHBoxLayout;
    previousButton = MakeButton("previousButton", "<<Previous", column);
    nextButton = MakeButton("nextButton", "Next>>", column);
    fullExtentButton = MakeButton("fullExtentButton", "Show Full Extent", column);
    previousButton->setEnabled(false);
    nextButton->setEnabled(false);
    nav->addWidget(previousButton);
    nav->addWidget(nextButton);
    nav->addWidget(fullExtentButton);
    layout->addLayout(nav);

    timeModelChart = new LumboChart("", "Time model", 100, column);
    timeModelChart->setObjectName("timeModelChart");
    timeModelChart->setMinimumSize(344, 328);
    tiePointCurve = timeModelChart->AddLineSeries(QPen(Qt::red, 1), QCPScatterStyle(QCPScatterStyle::ssSquare, 5));
    QPen thin(Qt::black, 0);
    ageDepthCurve = timeModelChart->AddLineSeries(thin);
    layout->addWidget(timeModelChart, 1);
    return column;
}

void MainWindow::BuildMenu() {
    QMenu* project = menuBar()->addMenu("&Project");
    openProjectAction = project->addAction("&Open");
    saveProjectAction = project->addAction("&Save as...");
    project->addSeparator();
    saveChartsAction = project->addAction("Save all &charts...");
    openProjectAction->setObjectName("openProjectAction");
    saveProjectAction->setObjectName("saveProjectAction");
    actions_ = BuildMainActions(*this, project);
}

void MainWindow::ConnectCommands() {
    auto on = [this](QPushButton* b, void (MainWindow::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(dataButton, &MainWindow::DataClicked);
    on(targetButton, &MainWindow::TargetClicked);
    on(timeModelButton, &MainWindow::TimeModelClicked);
    on(runButton, &MainWindow::RunClicked);
    on(previousButton, &MainWindow::PreviousClicked);
    on(nextButton, &MainWindow::NextClicked);
    on(saveResultButton, &MainWindow::SaveResultClicked);
    on(stopButton, &MainWindow::StopClicked);
    on(processButton, &MainWindow::ProcessClicked);
    on(fullExtentButton, &MainWindow::FullExtentClicked);
    on(backToOriginalButton, &MainWindow::BackToOriginalClicked);
    connect(exampleSetBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { Guarded([this, i] { ExampleSetSelected(i); }); });
    connect(solutionBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { Guarded([this, i] { SolutionSelected(i); }); });
    connect(seriesChoiceBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { Guarded([this, i] { SeriesChoiceSelected(i); }); });
    // Every selection, by the user or by the program, sets the cost method.
    connect(costMethodBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { state_.costMethod = i; });
    connect(openProjectAction, &QAction::triggered, this, [this] { Guarded([this] { OpenProjectClicked(); }); });
    connect(saveProjectAction, &QAction::triggered, this, [this] { Guarded([this] { SaveProjectClicked(); }); });
    connect(saveChartsAction, &QAction::triggered, this, [this] { Guarded([this] { SaveChartsClicked(); }); });
}

void MainWindow::Initialise(int argumentCount, const QString& executableFolder) {
    state_.externalRun = argumentCount == 4;
    if (state_.externalRun) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{dataButton, targetButton, timeModelButton, exampleSetBox, solutionBox}) {
            w->setEnabled(false);
        }
    }
    state_.resourcesFolder = "../Resources/";
    QDir::setCurrent(executableFolder);
    InitialiseWorkingState(state_);
    costMap->SetActive(false);
    accumulatedCostMap->SetActive(false);
}

void MainWindow::Guarded(const std::function<void()>& command) {
    // An error that ends a command is shown as one.
    const auto error = [this](const QString& text) {
        messageIcon_ = QMessageBox::Critical;
        showMessage(text);
        messageIcon_ = QMessageBox::Warning;
    };
    try {
        command();
    } catch (const std::bad_alloc&) {
        error("Out of memory");
    } catch (const std::exception& e) {
        error(QString::fromStdString(e.what()));
    }
    view_->RefreshCharts();
    if (tiePoints_) tiePoints_->Sync();
    UpdateCommandStates();
}

void MainWindow::UpdateCommandStates() {
    if (running_) return;
    runButton->setEnabled(state_.AllLoaded());
    exampleSetBox->setCurrentIndex(sources_.example);
    solutionBox->setCurrentIndex(sources_.solution);
    costChart->SetCaption(matrices_.Caption());
    accumulatedCostChart->SetCaption(matrices_.Caption());
    actions_.run->setEnabled(runButton->isEnabled());
    actions_.previous->setEnabled(previousButton->isEnabled());
    actions_.next->setEnabled(nextButton->isEnabled());
    quality_->Sync();
}

void MainWindow::TiePointsEdited(const QString& what) {
    resultsUnsaved_ = true;
    FollowTiePoints(matrices_, state_);
    status_->ShowState(what);
    UpdateCommandStates();
}

void MainWindow::ShowMessageWithAdvice(const QString& text, const QString& advice) {
    messageAdvice_ = advice;
    struct Forget {
        QString& advice;
        ~Forget() { advice.clear(); }
    } forget{messageAdvice_};
    showMessage(text);
}

QString MainWindow::ChooseFileToOpen(const QString& filters) {
    dialogFilters_ = filters;
    const QString name = openFileDialog(Proposal(lastOpenName_));
    if (!name.isEmpty()) {
        lastOpenName_ = name;
        FileDialogs::Remember(name);
    }
    return name;
}

bool MainWindow::RefusedSave(const QString& file, const std::string& role) {
    const QString refusal = SaveGuard::Refusal(file, role);
    if (!refusal.isEmpty()) showMessage(refusal);
    return !refusal.isEmpty();
}

QString MainWindow::ChooseFileToSave(const QString& filters) {
    dialogFilters_ = filters;
    const QString name = saveFileDialog(lastSaveName_);
    if (!name.isEmpty()) {
        lastSaveName_ = name;
        FileDialogs::Remember(name);
    }
    return name;
}

bool MainWindow::LoadData(const QString& fileName, int exampleIndex) {
    if (!ReadData(state_, *view_, fileName.toStdString())) return false;
    sources_.DataFrom(fileName, exampleIndex);
    resultsUnsaved_ = false;  // a loaded time model's result table starts again
    timeModelChart->ResetZoom();  // another data set
    return true;
}

bool MainWindow::LoadTarget(const QString& fileName, int solutionIndex) {
    if (!ReadTarget(state_, *view_, fileName.toStdString())) return false;
    sources_.TargetFrom(fileName, solutionIndex);
    return true;
}

bool MainWindow::LoadTimeModel(const QString& fileName) {
    if (!ReadTimeModel(state_, *view_, fileName.toStdString())) return false;
    sources_.TimeModelFrom(fileName);
    resultsUnsaved_ = false;
    timeModelChart->ResetZoom();
    return true;
}

void MainWindow::DataClicked() {
    const QString name = ChooseFileToOpen(FileDialogs::kTextFilters);
    if (!name.isEmpty()) LoadData(name);
    plots_.ShowPlots();
}

void MainWindow::TargetClicked() {
    const QString name = ChooseFileToOpen(FileDialogs::kTextFilters);
    if (!name.isEmpty()) LoadTarget(name);
    plots_.ShowPlots();
}

void MainWindow::TimeModelClicked() {
    if (!state_.DataLoaded() || !state_.TargetLoaded()) {
        showMessage("Import Data and Target first!");
        return;
    }
    const QString name = ChooseFileToOpen(FileDialogs::kTextFilters);
    if (!name.isEmpty()) LoadTimeModel(name);
    plots_.ShowPlots();
}

void MainWindow::RunWithCommandsLocked(const std::function<void()>& run) {
    // Everything but "Stop" is disabled while the run owns the working state.
    struct Saved {
        QWidget* widget;
        bool enabled;
    };
    std::vector<Saved> saved;
    for (QWidget* w : findChildren<QWidget*>()) {
        const bool command = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
        if (!command || w == stopButton) continue;
        saved.push_back({w, w->isEnabled()});
        w->setEnabled(false);
    }
    menuBar()->setEnabled(false);
    running_ = true;
    struct Restore {
        MainWindow* form;
        std::vector<Saved>& saved;
        ~Restore() {
            for (const Saved& s : saved) s.widget->setEnabled(s.enabled);
            form->menuBar()->setEnabled(true);
            form->running_ = false;
            if (form->state_.TimeModelLoaded()) ShowSubModelDisplay(form->state_, *form->view_);
        }
    } restore{this, saved};
    run();
}

void MainWindow::RunClicked() {
    if (running_) return;
    RunOutcome outcome = RunOutcome::Refused;
    try {
        RunWithCommandsLocked([&] {
            outcome = RunFromControls(state_, *view_);
            // An outside driver finds the parameter and result files of
            // every completed run beside the program.
            if (outcome == RunOutcome::Completed && state_.externalRun) SaveDriverFiles(state_);
        });
    } catch (...) {
        AfterRun(false);
        status_->ShowState("The run ended with an error");
        throw;
    }
    AfterRun(outcome == RunOutcome::Completed);
    if (outcome == RunOutcome::Refused && !costMap->Active()) status_->ShowState("Run refused");
    plots_.ShowPlots();
    if (closeAfterRun_) close();
}

void MainWindow::AfterRun(bool completed) {
    quality_->RunEnded(completed);
    if (completed) {
        const bool sameShape = matrices_.shown && matrices_.targetTimes.size() == state_.targetGridTimes.size() &&
                               matrices_.dataDepths.size() == state_.gridDepths.size();
        matrices_ = RecordMatrixRun(state_, sources_.DataSetName());
        // A zoom into matrices of another shape would show nothing useful.
        if (!sameShape) {
            costChart->ResetZoom();
            accumulatedCostChart->ResetZoom();
        }
        resultsUnsaved_ = true;
        status_->ShowState(QString("Sub-model %1 aligned in %2").arg(matrices_.subModel).arg(runInfoLabel->text()));
        return;
    }
    // Still showing the last run's matrices: the run changed nothing.
    if (costMap->Active()) return;
    // The matrices are emptied or partly computed: the path over them goes too.
    matrices_ = MatrixRun();
    view_->ClearSeries(SeriesId::CostPath);
    view_->ClearSeries(SeriesId::AccumulatedCostPath);
}

void MainWindow::PreviousClicked() { PreviousSubModel(state_, *view_); }

void MainWindow::NextClicked() { NextSubModel(state_, *view_); }

void MainWindow::SaveResultClicked() {
    lastSaveName_ = FileDialogs::StartPath(sources_.ResultProposal());
    const QString name = ChooseFileToSave(FileDialogs::kTextFilters);
    if (name.isEmpty() || RefusedSave(name, "result file")) return;
    SaveResult(state_, name.toStdString());
    status_->Confirm("Result saved to " + name);
}

void MainWindow::StopClicked() { state_.stopRequested = true; }

void MainWindow::ProcessClicked() { Process(state_, *view_); }

void MainWindow::FullExtentClicked() {
    if (!state_.AllLoaded()) {
        showMessage("Import Data, Target and Time Model first!");
        return;
    }
    view_->FixRange(ChartId::DataChart, state_.dataDepths.front(), state_.dataDepths.back());
    view_->FixRange(ChartId::DataTargetChart, state_.targetTimes.front(), state_.targetTimes.back());
    view_->FixRange(ChartId::RateChart, state_.targetTimes.front(), state_.targetTimes.back());
}

void MainWindow::BackToOriginalClicked() { BackToOriginal(state_, *view_); }

void MainWindow::ExampleSetSelected(int index) {
    // The empty last entry names no file: nothing is loaded or cleared.
    if (index < 0 || index > 2) return;
    for (ChartId chart : {ChartId::DataChart, ChartId::DataTargetChart, ChartId::RateChart, ChartId::TimeModelChart}) {
        view_->ReleaseRange(chart);
    }
    for (SeriesId series :
         {SeriesId::DataSeries, SeriesId::ResampledData, SeriesId::TargetSeries, SeriesId::DataOnTargetAxis,
          SeriesId::AgeDepthPoints, SeriesId::SubModelTiePoints, SeriesId::SedimentationRate}) {
        view_->ClearSeries(series);
    }
    const QString folder = QString::fromStdString(state_.resourcesFolder);
    LoadData(folder + kExampleFiles[index][0], index);
    // Ex2's target is the La2011 solution: the solution selector says so.
    LoadTarget(folder + kExampleFiles[index][1], index == 2 ? 0 : -1);
    LoadTimeModel(folder + kExampleFiles[index][2]);
    plots_.ShowPlots();
}

void MainWindow::SolutionSelected(int index) {
    if (index < 0 || index > 3) return;
    LoadTarget(QString::fromStdString(state_.resourcesFolder) + kSolutionFiles[index], index);
    plots_.ShowPlots();
}

void MainWindow::SeriesChoiceSelected(int index) {
    (void)index;  // the selector itself tells the chosen series
    SelectSeries(state_, *view_);
    repaint();
}

void MainWindow::OpenProjectClicked() {
    const QString name = ChooseFileToOpen(FileDialogs::kAllFilesFilter);
    if (!name.isEmpty()) OpenProjectFile(name);
    plots_.ShowPlots();
}

void MainWindow::OpenProjectFile(const QString& fileName) {
    for (ChartId chart : {ChartId::DataChart, ChartId::DataTargetChart, ChartId::RateChart}) view_->ReleaseRange(chart);
    OpenProject(state_, *view_, fileName.toStdString());
    // As navigation shows a sub-model: its stored settings, so that the next
    // run stores them back into its own record, and its two tie points.
    ShowSettingsRecord(state_, *view_, state_.subModelSettings[state_.currentSubModel - 1]);
    ShowSubModelTiePoints(state_, *view_);
    timeModelChart->ResetZoom();
    sources_.ProjectFrom(fileName);
    resultsUnsaved_ = false;
    status_->Confirm("Project opened: " + fileName);
}

void MainWindow::SaveProjectClicked() { SaveProjectWithDialog(); }

bool MainWindow::SaveProjectWithDialog() {
    lastSaveName_ = Proposal(lastSaveName_);
    const QString name = ChooseFileToSave(FileDialogs::kAllFilesFilter);
    if (name.isEmpty() || RefusedSave(name, "project")) return false;
    if (!SaveProject(state_, *view_, name.toStdString())) return false;
    resultsUnsaved_ = false;
    status_->Confirm("Project saved to " + name);
    return true;
}

QStringList MainWindow::SaveAllCharts(const QString& folder, bool pngOnly) {
    view_->RefreshCharts();
    const std::pair<LumboChart*, const char*> charts[] = {
        {plots_.dataChart, "data"},
        {plots_.dataTargetChart, "data_and_target"},
        {plots_.rateChart, "sedimentation_rate"},
        {timeModelChart, "time_model"},
        {costChart, "cost_matrix"},
        {accumulatedCostChart, "accumulated_cost_matrix"},
    };
    QStringList written;
    for (const auto& [chart, name] : charts) {
        chart->replot(QCustomPlot::rpImmediateRefresh);
        for (const char* suffix : {".png", ".pdf", ".svg"}) {
            if (pngOnly && QString(suffix) != ".png") continue;
            const QString file = QDir(folder).filePath(QString(name) + suffix);
            chart->SaveImage(file);
            written << file;
        }
    }
    return written;
}

void MainWindow::SaveChartsClicked() {
    const QString folder = FileDialogs::Folder(this, "Save all charts into");
    if (folder.isEmpty()) return;
    const QStringList written = SaveAllCharts(folder);
    status_->Confirm(QString("%1 chart files saved to %2").arg(written.size()).arg(folder));
}

void MainWindow::RenameUnit(bool target) {
    QString& unit = target ? units_.target : units_.data;
    const QString answer =
        askUnit(target ? "Unit of the target axis (time):" : "Unit of the data axis (depth):", unit);
    if (answer.isEmpty()) return;
    unit = answer;
    LabelMainCharts(*this, units_, matrices_);
    LabelPlotsCharts(plots_, units_);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!running_ && !DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty() || running_) return;
    event->acceptProposedAction();
    Guarded([&] { LoadDroppedFiles(*this, files); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The run owns the working state: stop it and close once it has ended.
        state_.stopRequested = true;
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    // A driver's runs leave their results beside the program: no question.
    if (resultsUnsaved_ && !state_.externalRun) {
        const QMessageBox::StandardButton answer = askSaveBeforeClose();
        bool saved = false;
        if (answer == QMessageBox::Save) Guarded([&] { saved = SaveProjectWithDialog(); });
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !saved)) {
            closeAfterRun_ = false;
            event->ignore();
            return;
        }
    }
    plots_.close();
    event->accept();
    QCoreApplication::quit();
}

}  // namespace lumbo
