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
#include "align/run_tuning.h"
#include "core/controls.h"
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
#include "ui/quality_tools.h"
#include "ui/run_diagnostics_panel.h"
#include "ui/tie_point_editor.h"
#include "ui/status_line.h"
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

TForm1::TForm1(WorkingState& state, TForm2& plots, QWidget* parent)
    : QMainWindow(parent), state_(state), plots_(plots) {
    setObjectName("Form1");
    setWindowTitle("Lumbo, v 1.0.1");
    quality_ = std::make_unique<QualityTools>(*this);

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(20, 20, 20, 20);
    columns->setSpacing(16);
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName("PageControl1");
    PageControl1->addTab(BuildDataPage(), "Data");
    PageControl1->addTab(BuildDtwPage(), "DTW");
    PageControl1->setCurrentIndex(0);
    columns->addWidget(PageControl1, 1);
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
    for (LumboChart* chart : {Chart3, Chart4, Chart5}) {
        chart->SetKeepsUserZoom(true);
        status_->Follow(chart);
    }
    ConnectCommands();
    quality_->Attach(actions_.alignment);
    tiePoints_ = std::make_unique<TiePointEditor>(*this, plots_);
    UpdateCommandStates();
}

TForm1::~TForm1() = default;

QWidget* TForm1::BuildDataPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    layout->setColumnStretch(3, 1);

    Button1 = MakeButton("Button1", "Data", page, "Space delimited text file:  col1 - depth (time); col2 - value");
    ComboBox1 = new QComboBox(page);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems({"Ex0", "Ex1", "Ex2", ""});
    ComboBox1->setPlaceholderText("Select Example Set");
    ComboBox1->setCurrentIndex(-1);
    Button2 = MakeButton("Button2", "Target", page, "Space delimited text file:  col1 - time (depth); col2 - value");
    ComboBox2 = new QComboBox(page);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->addItems({"La2011ecc", "La2004ecc", "La2004obl", "La2004pibar", ""});
    ComboBox2->setPlaceholderText("Select Laskar Solution");
    ComboBox2->setCurrentIndex(-1);
    Button3 = MakeButton("Button3", "TimeModel", page,
                         "Space delimited text file:  col1 - data depth (time); col2 - target time (depth)");
    layout->addWidget(Button1, 0, 0);
    layout->addWidget(MakeLabel("Label5", "or", page), 0, 1);
    layout->addWidget(ComboBox1, 0, 2);
    layout->addWidget(Button2, 1, 0);
    layout->addWidget(MakeLabel("Label6", "or", page), 1, 1);
    layout->addWidget(ComboBox2, 1, 2);
    layout->addWidget(Button3, 2, 0);

    auto* group = new QGroupBox("Pre-Process Data and Target", page);
    group->setObjectName("GroupBox1");
    auto* g = new QGridLayout(group);
    Edit3 = MakeEdit("Edit3", "0.01", group);
    g->addWidget(MakeLabel("Label3", "Data resampling interval", group), 0, 0);
    g->addWidget(Edit3, 0, 1);
    g->setColumnStretch(2, 1);
    ComboBox4 = new QComboBox(group);
    ComboBox4->setObjectName("ComboBox4");
    ComboBox4->addItems({"Data", "Target"});
    ComboBox4->setCurrentIndex(0);
    g->addWidget(ComboBox4, 1, 0);
    g->addWidget(quality_->BuildInvertButton(group), 1, 1);
    CheckBox2 = new QCheckBox("Remove Linear Trend", group);
    CheckBox2->setObjectName("CheckBox2");
    g->addWidget(CheckBox2, 2, 0, 1, 2);

    auto* panel = new QFrame(group);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    auto* p = new QGridLayout(panel);
    CheckBox3 = new QCheckBox("Taner Filter", panel);
    CheckBox3->setObjectName("CheckBox3");
    LabeledEdit1 = MakeEdit("LabeledEdit1", "0", panel);
    LabeledEdit2 = MakeEdit("LabeledEdit2", "0.5", panel);
    LabeledEdit2->setToolTip("Nyquist freq. at the beginning");
    LabeledEdit3 = MakeEdit("LabeledEdit3", "10", panel);
    p->addWidget(CheckBox3, 0, 0, 1, 3);
    p->addWidget(Labeled(new QLabel("LF", panel), LabeledEdit1, panel), 1, 0);
    p->addWidget(Labeled(new QLabel("HF", panel), LabeledEdit2, panel), 1, 1);
    auto* roll = new QWidget(panel);
    auto* rollLayout = new QHBoxLayout(roll);
    rollLayout->setContentsMargins(0, 0, 0, 0);
    rollLayout->addWidget(MakeLabel("Label4", "10**", roll), 0, Qt::AlignBottom);
    rollLayout->addWidget(Labeled(new QLabel("Roll", roll), LabeledEdit3, roll));
    p->addWidget(roll, 1, 2);
    g->addWidget(panel, 3, 0, 1, 2);

    Button9 = MakeButton("Button9", "Process", group);
    Button11 = MakeButton("Button11", "BackToOriginal", group);
    g->addWidget(Button9, 4, 0);
    g->addWidget(Button11, 4, 1);
    layout->addWidget(group, 3, 0, 1, 4);
    layout->setRowStretch(4, 1);
    return page;
}

QWidget* TForm1::BuildDtwPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* settings = new QGridLayout;
    Edit1 = MakeEdit("Edit1", "1", page);
    Edit2 = MakeEdit("Edit2", "20", page);
    Edit4 = MakeEdit("Edit4", "1", page);
    Edit5 = MakeEdit("Edit5", "100", page);
    Edit5->setToolTip("Max ratios of two consecutive steps \nin warping path");
    CheckBox1 = new QCheckBox("Allow Hiatuses", page);
    CheckBox1->setObjectName("CheckBox1");
    ComboBox3 = new QComboBox(page);
    ComboBox3->setObjectName("ComboBox3");
    ComboBox3->addItems({"Euclide", "Correlation"});
    ComboBox3->setCurrentIndex(0);
    settings->addWidget(MakeLabel("Label1", "Min Sed. Rate", page), 0, 0);
    settings->addWidget(Edit1, 0, 1);
    settings->addWidget(CheckBox1, 0, 2, 1, 2);
    settings->addWidget(MakeLabel("Label2", "Max Sed. Rate ", page), 1, 0);
    settings->addWidget(Edit2, 1, 1);
    settings->addWidget(MakeLabel("Label14", "Cost method:", page), 1, 2);
    settings->addWidget(ComboBox3, 1, 3);
    settings->addWidget(MakeLabel("Label13", "Window length:", page), 2, 0);
    settings->addWidget(Edit4, 2, 1);
    settings->addWidget(MakeLabel("Label15", "Elasticity (dv/dt)", page), 2, 2);
    settings->addWidget(Edit5, 2, 3);
    settings->setColumnStretch(4, 1);
    layout->addLayout(settings);

    auto* buttons = new QHBoxLayout;
    Button4 = MakeButton("Button4", "Run", page);
    Button8 = MakeButton("Button8", "Stop", page);
    Button7 = MakeButton("Button7", "SaveToFile", page);
    buttons->addWidget(Button4);
    buttons->addWidget(Button8);
    buttons->addWidget(Button7);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(quality_->BuildDtwCommands(page));
    layout->addWidget(quality_->BuildDiagnosticsPanel(page));

    Chart4 = new LumboChart("", "Cost matrix", 100, page);
    Chart5 = new LumboChart("", "Accumulate cost matrix", 100, page);
    Chart4->setObjectName("Chart4");
    Chart5->setObjectName("Chart5");
    Chart4ColorMapSeries1 = Chart4->AddColorMap();
    Chart5ColorMapSeries1 = Chart5->AddColorMap();
    Chart4ColorMapSeries1->SetHandler(
        [this](double x, double y) { return MatrixValueAt(state_, MatrixKind::Cost, x, y); });
    Chart5ColorMapSeries1->SetHandler(
        [this](double x, double y) { return MatrixValueAt(state_, MatrixKind::D, x, y); });
    // Slices of about 1e7 cells: a few hundredths of a second on a quiet machine.
    Chart5ColorMapSeries1->SetKeySampling(
        [this](double lo, double hi, double centre, bool& exact) {
            return SampleCoordinate(state_, MatrixKind::D, lo, hi, centre, exact);
        },
        [this](const std::vector<double>& keys) { return PrepareSamples(state_, MatrixKind::D, keys, 10000000); });
    QPen white(Qt::white, 1);
    Chart4LineSeries1 = Chart4->AddLineSeries(white);
    Chart5LineSeries1 = Chart5->AddLineSeries(white);
    auto* charts = new QHBoxLayout;
    charts->addWidget(Chart4, 1);
    charts->addWidget(Chart5, 1);
    Chart4->setMinimumHeight(230);
    Chart5->setMinimumHeight(230);
    layout->addLayout(charts, 1);

    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Label8 = MakeLabel("Label8", "Time elapsed", page);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Label8);
    return page;
}

QWidget* TForm1::BuildRightColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* counter = new QHBoxLayout;
    Label10 = MakeLabel("Label10", "1", column);
    Label12 = MakeLabel("Label12", "1", column);
    counter->addWidget(MakeLabel("Label9", "Sub-model", column));
    counter->addWidget(Label10);
    counter->addWidget(MakeLabel("Label11", "of", column));
    counter->addWidget(Label12);
    counter->addStretch(1);
    layout->addLayout(counter);

    auto* nav = new QHBoxLayout;
    Button5 = MakeButton("Button5", "<<Previous", column);
    Button6 = MakeButton("Button6", "Next>>", column);
    Button10 = MakeButton("Button10", "Show Full Extent", column);
    Button5->setEnabled(false);
    Button6->setEnabled(false);
    nav->addWidget(Button5);
    nav->addWidget(Button6);
    nav->addWidget(Button10);
    layout->addLayout(nav);

    Chart3 = new LumboChart("", "Time model", 100, column);
    Chart3->setObjectName("Chart3");
    Chart3->setMinimumSize(344, 328);
    Chart3LineSeries2 = Chart3->AddLineSeries(QPen(Qt::red, 1), QCPScatterStyle(QCPScatterStyle::ssSquare, 5));
    QPen thin(Qt::black, 0);
    Chart3LineSeries1 = Chart3->AddLineSeries(thin);
    layout->addWidget(Chart3, 1);
    return column;
}

void TForm1::BuildMenu() {
    QMenu* project = menuBar()->addMenu("&Project");
    MenuItem2 = project->addAction("&Open");
    MenuItem3 = project->addAction("&Save as...");
    project->addSeparator();
    SaveChartsItem = project->addAction("Save all &charts...");
    MenuItem2->setObjectName("MenuItem2");
    MenuItem3->setObjectName("MenuItem3");
    actions_ = BuildMainActions(*this, project);
}

void TForm1::ConnectCommands() {
    auto on = [this](QPushButton* b, void (TForm1::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    on(Button1, &TForm1::Button1Click);
    on(Button2, &TForm1::Button2Click);
    on(Button3, &TForm1::Button3Click);
    on(Button4, &TForm1::Button4Click);
    on(Button5, &TForm1::Button5Click);
    on(Button6, &TForm1::Button6Click);
    on(Button7, &TForm1::Button7Click);
    on(Button8, &TForm1::Button8Click);
    on(Button9, &TForm1::Button9Click);
    on(Button10, &TForm1::Button10Click);
    on(Button11, &TForm1::Button11Click);
    connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { Guarded([this, i] { ComboBox1Select(i); }); });
    connect(ComboBox2, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { Guarded([this, i] { ComboBox2Select(i); }); });
    connect(ComboBox4, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { Guarded([this, i] { ComboBox4Select(i); }); });
    // Every selection, by the user or by the program, sets the cost method.
    connect(ComboBox3, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { state_.CostMethodInd = i; });
    connect(MenuItem2, &QAction::triggered, this, [this] { Guarded([this] { MenuItem2Click(); }); });
    connect(MenuItem3, &QAction::triggered, this, [this] { Guarded([this] { MenuItem3Click(); }); });
    connect(SaveChartsItem, &QAction::triggered, this, [this] { Guarded([this] { SaveChartsClick(); }); });
}

void TForm1::FormCreate(int argumentCount, const QString& executableFolder) {
    state_.ExternalRun = argumentCount == 4;
    if (state_.ExternalRun) {
        for (QWidget* w : std::initializer_list<QWidget*>{Button1, Button2, Button3, ComboBox1, ComboBox2}) {
            w->setEnabled(false);
        }
    }
    state_.PathToResources = "../Resources/";
    QDir::setCurrent(executableFolder);
    InitialiseWorkingState(state_);
    Chart4ColorMapSeries1->SetActive(false);
    Chart5ColorMapSeries1->SetActive(false);
}

void TForm1::Guarded(const std::function<void()>& command) {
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

void TForm1::UpdateCommandStates() {
    if (running_) return;
    Button4->setEnabled(state_.AllLoaded());
    ComboBox1->setCurrentIndex(sources_.example);
    ComboBox2->setCurrentIndex(sources_.solution);
    Chart4->SetCaption(matrices_.Caption());
    Chart5->SetCaption(matrices_.Caption());
    actions_.run->setEnabled(Button4->isEnabled());
    actions_.previous->setEnabled(Button5->isEnabled());
    actions_.next->setEnabled(Button6->isEnabled());
    quality_->Sync();
}

void TForm1::TiePointsEdited(const QString& what) {
    resultsUnsaved_ = true;
    FollowTiePoints(matrices_, state_);
    status_->ShowState(what);
    UpdateCommandStates();
}

void TForm1::ShowMessageWithAdvice(const QString& text, const QString& advice) {
    messageAdvice_ = advice;
    struct Forget {
        QString& advice;
        ~Forget() { advice.clear(); }
    } forget{messageAdvice_};
    showMessage(text);
}

QString TForm1::ChooseFileToOpen(const QString& filters) {
    dialogFilters_ = filters;
    const QString name = openFileDialog(Proposal(lastOpenName_));
    if (!name.isEmpty()) {
        lastOpenName_ = name;
        FileDialogs::Remember(name);
    }
    return name;
}

QString TForm1::ChooseFileToSave(const QString& filters) {
    dialogFilters_ = filters;
    const QString name = saveFileDialog(lastSaveName_);
    if (!name.isEmpty()) {
        lastSaveName_ = name;
        FileDialogs::Remember(name);
    }
    return name;
}

bool TForm1::LoadData(const QString& fileName, int exampleIndex) {
    if (!ReadData(state_, *view_, fileName.toStdString())) return false;
    sources_.DataFrom(fileName, exampleIndex);
    resultsUnsaved_ = false;  // a loaded time model's result table starts again
    Chart3->ResetZoom();      // another data set
    return true;
}

bool TForm1::LoadTarget(const QString& fileName, int solutionIndex) {
    if (!ReadTarget(state_, *view_, fileName.toStdString())) return false;
    sources_.TargetFrom(fileName, solutionIndex);
    return true;
}

bool TForm1::LoadTimeModel(const QString& fileName) {
    if (!ReadTM(state_, *view_, fileName.toStdString())) return false;
    sources_.TimeModelFrom(fileName);
    resultsUnsaved_ = false;
    Chart3->ResetZoom();
    return true;
}

void TForm1::Button1Click() {
    const QString name = ChooseFileToOpen(FileDialogs::kTextFilters);
    if (!name.isEmpty()) LoadData(name);
    plots_.ShowPlots();
}

void TForm1::Button2Click() {
    const QString name = ChooseFileToOpen(FileDialogs::kTextFilters);
    if (!name.isEmpty()) LoadTarget(name);
    plots_.ShowPlots();
}

void TForm1::Button3Click() {
    if (!state_.DataLoaded() || !state_.TargetLoaded()) {
        showMessage("Import Data and Target first!");
        return;
    }
    const QString name = ChooseFileToOpen(FileDialogs::kTextFilters);
    if (!name.isEmpty()) LoadTimeModel(name);
    plots_.ShowPlots();
}

void TForm1::RunWithCommandsLocked(const std::function<void()>& run) {
    // Everything but "Stop" is disabled while the run owns the working state.
    struct Saved {
        QWidget* widget;
        bool enabled;
    };
    std::vector<Saved> saved;
    for (QWidget* w : findChildren<QWidget*>()) {
        const bool command = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w);
        if (!command || w == Button8) continue;
        saved.push_back({w, w->isEnabled()});
        w->setEnabled(false);
    }
    menuBar()->setEnabled(false);
    running_ = true;
    struct Restore {
        TForm1* form;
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

void TForm1::Button4Click() {
    if (running_) return;
    RunOutcome outcome = RunOutcome::Refused;
    try {
        RunWithCommandsLocked([&] { outcome = RunTuning(state_, *view_); });
    } catch (...) {
        AfterRun(false);
        status_->ShowState("The run ended with an error");
        throw;
    }
    AfterRun(outcome == RunOutcome::Completed);
    if (outcome == RunOutcome::Refused && !Chart4ColorMapSeries1->Active()) status_->ShowState("Run refused");
    plots_.ShowPlots();
    if (closeAfterRun_) close();
}

void TForm1::AfterRun(bool completed) {
    quality_->RunEnded(completed);
    if (completed) {
        const bool sameShape = matrices_.shown && matrices_.targetTimes.size() == state_.Target1_T.size() &&
                               matrices_.dataDepths.size() == state_.Data1_T.size();
        matrices_ = RecordMatrixRun(state_, sources_.DataSetName());
        // A zoom into matrices of another shape would show nothing useful.
        if (!sameShape) {
            Chart4->ResetZoom();
            Chart5->ResetZoom();
        }
        resultsUnsaved_ = true;
        status_->ShowState(QString("Sub-model %1 aligned in %2").arg(matrices_.subModel).arg(Label8->text()));
        return;
    }
    // Still showing the last run's matrices: the run changed nothing.
    if (Chart4ColorMapSeries1->Active()) return;
    // The matrices are emptied or partly computed: the path over them goes too.
    matrices_ = MatrixRun();
    view_->ClearSeries(SeriesId::Chart4LineSeries1);
    view_->ClearSeries(SeriesId::Chart5LineSeries1);
}

void TForm1::Button5Click() { PreviousSubModel(state_, *view_); }

void TForm1::Button6Click() { NextSubModel(state_, *view_); }

void TForm1::Button7Click() {
    lastSaveName_ = FileDialogs::StartPath(sources_.ResultProposal());
    const QString name = ChooseFileToSave(FileDialogs::kTextFilters);
    if (name.isEmpty()) return;
    SaveResult(state_, name.toStdString());
    status_->Confirm("Result saved to " + name);
}

void TForm1::Button8Click() { state_.Stop = true; }

void TForm1::Button9Click() { Process(state_, *view_); }

void TForm1::Button10Click() {
    if (!state_.AllLoaded()) {
        showMessage("Import Data, Target and Time Model first!");
        return;
    }
    view_->FixRange(ChartId::Chart1, state_.Data_T.front(), state_.Data_T.back());
    view_->FixRange(ChartId::Chart2, state_.Target_T.front(), state_.Target_T.back());
    view_->FixRange(ChartId::PlotsChart3, state_.Target_T.front(), state_.Target_T.back());
}

void TForm1::Button11Click() { BackToOriginal(state_, *view_); }

void TForm1::ComboBox1Select(int index) {
    // The empty last entry names no file: nothing is loaded or cleared.
    if (index < 0 || index > 2) return;
    for (ChartId chart : {ChartId::Chart1, ChartId::Chart2, ChartId::PlotsChart3, ChartId::MainChart3}) {
        view_->ReleaseRange(chart);
    }
    for (SeriesId series : {SeriesId::Chart1LineSeries1, SeriesId::Chart1LineSeries2, SeriesId::Chart2LineSeries1,
                            SeriesId::Chart2LineSeries2, SeriesId::MainChart3LineSeries1,
                            SeriesId::MainChart3LineSeries2, SeriesId::PlotsChart3LineSeries1}) {
        view_->ClearSeries(series);
    }
    const QString folder = QString::fromStdString(state_.PathToResources);
    LoadData(folder + kExampleFiles[index][0], index);
    // Ex2's target is the La2011 solution: the solution selector says so.
    LoadTarget(folder + kExampleFiles[index][1], index == 2 ? 0 : -1);
    LoadTimeModel(folder + kExampleFiles[index][2]);
    plots_.ShowPlots();
}

void TForm1::ComboBox2Select(int index) {
    if (index < 0 || index > 3) return;
    LoadTarget(QString::fromStdString(state_.PathToResources) + kSolutionFiles[index], index);
    plots_.ShowPlots();
}

void TForm1::ComboBox4Select(int index) {
    (void)index;  // the selector itself tells the chosen series
    SelectSeries(state_, *view_);
    repaint();
}

void TForm1::MenuItem2Click() {
    const QString name = ChooseFileToOpen(FileDialogs::kAllFilesFilter);
    if (!name.isEmpty()) OpenProjectFile(name);
    plots_.ShowPlots();
}

void TForm1::OpenProjectFile(const QString& fileName) {
    for (ChartId chart : {ChartId::Chart1, ChartId::Chart2, ChartId::PlotsChart3}) view_->ReleaseRange(chart);
    OpenProject(state_, *view_, fileName.toStdString());
    // As navigation shows a sub-model: its stored settings, so that the next
    // run stores them back into its own record, and its two tie points.
    ShowSettingsRecord(state_, *view_, state_.MyParams[state_.TModel_I - 1]);
    ShowSubModelTiePoints(state_, *view_);
    Chart3->ResetZoom();
    sources_.ProjectFrom(fileName);
    resultsUnsaved_ = false;
    status_->Confirm("Project opened: " + fileName);
}

void TForm1::MenuItem3Click() { SaveProjectWithDialog(); }

bool TForm1::SaveProjectWithDialog() {
    lastSaveName_ = Proposal(lastSaveName_);
    const QString name = ChooseFileToSave(FileDialogs::kAllFilesFilter);
    if (name.isEmpty()) return false;
    if (!SaveProject(state_, *view_, name.toStdString())) return false;
    resultsUnsaved_ = false;
    status_->Confirm("Project saved to " + name);
    return true;
}

QStringList TForm1::SaveAllCharts(const QString& folder, bool pngOnly) {
    view_->RefreshCharts();
    const std::pair<LumboChart*, const char*> charts[] = {
        {plots_.Chart1, "data"},          {plots_.Chart2, "data_and_target"}, {plots_.Chart3, "sedimentation_rate"},
        {Chart3, "time_model"},           {Chart4, "cost_matrix"},            {Chart5, "accumulated_cost_matrix"},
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

void TForm1::SaveChartsClick() {
    const QString folder = FileDialogs::Folder(this, "Save all charts into");
    if (folder.isEmpty()) return;
    const QStringList written = SaveAllCharts(folder);
    status_->Confirm(QString("%1 chart files saved to %2").arg(written.size()).arg(folder));
}

void TForm1::RenameUnit(bool target) {
    QString& unit = target ? units_.target : units_.data;
    const QString answer =
        askUnit(target ? "Unit of the target axis (time):" : "Unit of the data axis (depth):", unit);
    if (answer.isEmpty()) return;
    unit = answer;
    LabelMainCharts(*this, units_, matrices_);
    LabelPlotsCharts(plots_, units_);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!running_ && !DroppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.isEmpty() || running_) return;
    event->acceptProposedAction();
    Guarded([&] { LoadDroppedFiles(*this, files); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The run owns the working state: stop it and close once it has ended.
        state_.Stop = true;
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    // A driver's runs leave their results beside the program: no question.
    if (resultsUnsaved_ && !state_.ExternalRun) {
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
