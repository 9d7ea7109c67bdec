#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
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
#include "ui/lumbo_chart.h"
#include "ui/matrix_color_map.h"
#include "ui/plots_window.h"
#include "ui/qt_view.h"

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
    e->setMaximumWidth(110);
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

}  // namespace

TForm1::TForm1(WorkingState& state, TForm2& plots, QWidget* parent)
    : QMainWindow(parent), state_(state), plots_(plots) {
    setObjectName("Form1");
    setWindowTitle("Lumbo, v 1.0.1");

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
    resize(852 + 40, 660 + menuBar()->sizeHint().height() + 40);
    move(292, 291);

    view_ = std::make_unique<QtView>(*this, plots_);
    showMessage = [this](const QString& text) { QMessageBox::information(this, "Lumbo", text); };
    openFileDialog = [this](const QString& proposed) {
        const QString name = QFileDialog::getOpenFileName(this, "Open", proposed);
        return name;
    };
    saveFileDialog = [this](const QString& proposed) {
        return QFileDialog::getSaveFileName(this, "Save", proposed);
    };
    ConnectCommands();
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
    QMenu* project = menuBar()->addMenu("Project");
    MenuItem2 = project->addAction("Open");
    MenuItem3 = project->addAction("Save as...");
    project->addSeparator();
    SaveChartsItem = project->addAction("Save all charts...");
    MenuItem2->setObjectName("MenuItem2");
    MenuItem3->setObjectName("MenuItem3");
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
    try {
        command();
    } catch (const std::bad_alloc&) {
        showMessage("Out of memory");
    } catch (const std::exception& e) {
        showMessage(QString::fromStdString(e.what()));
    }
    view_->RefreshCharts();
}

QString TForm1::ChooseFileToOpen() {
    const QString name = openFileDialog(lastOpenName_);
    if (!name.isEmpty()) lastOpenName_ = name;
    return name;
}

QString TForm1::ChooseFileToSave() {
    const QString name = saveFileDialog(lastSaveName_);
    if (!name.isEmpty()) lastSaveName_ = name;
    return name;
}

void TForm1::Button1Click() {
    const QString name = ChooseFileToOpen();
    if (!name.isEmpty()) ReadData(state_, *view_, name.toStdString());
    plots_.ShowPlots();
    ComboBox1->setCurrentIndex(-1);
}

void TForm1::Button2Click() {
    const QString name = ChooseFileToOpen();
    if (!name.isEmpty()) ReadTarget(state_, *view_, name.toStdString());
    plots_.ShowPlots();
    ComboBox2->setCurrentIndex(-1);
}

void TForm1::Button3Click() {
    if (!state_.DataLoaded() || !state_.TargetLoaded()) {
        showMessage("Import Data and Target first!");
        return;
    }
    const QString name = ChooseFileToOpen();
    if (!name.isEmpty()) ReadTM(state_, *view_, name.toStdString());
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
        const bool command = qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w);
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
    RunWithCommandsLocked([this] { RunTuning(state_, *view_); });
    plots_.ShowPlots();
    if (closeAfterRun_) close();
}

void TForm1::Button5Click() { PreviousSubModel(state_, *view_); }

void TForm1::Button6Click() { NextSubModel(state_, *view_); }

void TForm1::Button7Click() {
    lastSaveName_ = "lumbo_result.txt";
    const QString name = ChooseFileToSave();
    if (name.isEmpty()) return;
    SaveResult(state_, name.toStdString());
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
    if (index < 0 || index > 2) {
        ComboBox1->setCurrentIndex(-1);
        return;
    }
    for (ChartId chart : {ChartId::Chart1, ChartId::Chart2, ChartId::PlotsChart3, ChartId::MainChart3}) {
        view_->ReleaseRange(chart);
    }
    for (SeriesId series : {SeriesId::Chart1LineSeries1, SeriesId::Chart1LineSeries2, SeriesId::Chart2LineSeries1,
                            SeriesId::Chart2LineSeries2, SeriesId::MainChart3LineSeries1,
                            SeriesId::MainChart3LineSeries2, SeriesId::PlotsChart3LineSeries1}) {
        view_->ClearSeries(series);
    }
    const std::string folder = state_.PathToResources;
    ReadData(state_, *view_, folder + kExampleFiles[index][0]);
    ReadTarget(state_, *view_, folder + kExampleFiles[index][1]);
    ReadTM(state_, *view_, folder + kExampleFiles[index][2]);
    plots_.ShowPlots();
}

void TForm1::ComboBox2Select(int index) {
    if (index < 0 || index > 3) {
        ComboBox2->setCurrentIndex(-1);
        return;
    }
    ReadTarget(state_, *view_, state_.PathToResources + kSolutionFiles[index]);
    plots_.ShowPlots();
}

void TForm1::ComboBox4Select(int index) {
    (void)index;  // the selector itself tells the chosen series
    SelectSeries(state_, *view_);
    repaint();
}

void TForm1::MenuItem2Click() {
    const QString name = ChooseFileToOpen();
    if (!name.isEmpty()) {
        for (ChartId chart : {ChartId::Chart1, ChartId::Chart2, ChartId::PlotsChart3}) view_->ReleaseRange(chart);
        OpenProject(state_, *view_, name.toStdString());
    }
    plots_.ShowPlots();
}

void TForm1::MenuItem3Click() {
    const QString name = ChooseFileToSave();
    if (name.isEmpty()) return;
    SaveProject(state_, *view_, name.toStdString());
}

QStringList TForm1::SaveAllCharts(const QString& folder, bool withPdf) {
    view_->RefreshCharts();
    const std::pair<LumboChart*, const char*> charts[] = {
        {plots_.Chart1, "data"},          {plots_.Chart2, "data_and_target"}, {plots_.Chart3, "sedimentation_rate"},
        {Chart3, "time_model"},           {Chart4, "cost_matrix"},            {Chart5, "accumulated_cost_matrix"},
    };
    QStringList written;
    for (const auto& [chart, name] : charts) {
        chart->replot(QCustomPlot::rpImmediateRefresh);
        for (const char* suffix : {".png", ".pdf"}) {
            if (!withPdf && QString(suffix) == ".pdf") continue;
            const QString file = QDir(folder).filePath(QString(name) + suffix);
            if (!chart->SaveImage(file)) throw std::runtime_error("Cannot write \"" + file.toStdString() + "\"");
            written << file;
        }
    }
    return written;
}

void TForm1::SaveChartsClick() {
    const QString folder = QFileDialog::getExistingDirectory(this, "Save all charts into");
    if (folder.isEmpty()) return;
    const QStringList written = SaveAllCharts(folder);
    showMessage(QString("%1 files written to %2").arg(written.size()).arg(folder));
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The run owns the working state: stop it and close once it has ended.
        state_.Stop = true;
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    plots_.close();
    event->accept();
    QCoreApplication::quit();
}

}  // namespace lumbo
