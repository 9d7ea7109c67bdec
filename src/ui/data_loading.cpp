/*
 * Builds the load rows (Data, Target and TimeModel buttons, plus the example-set and solution
 * selectors) and loads their files into the working state. Each button or selector runs its
 * command inside main_.Guarded, and commands that replace work first ask the project's MayReplace.
 * The Load functions read the file or run a given reader, record the source in sources_, and reset
 * what the new file invalidates: the project's saved mark and file, zoom, and the result table.
 * They then report on the status line. Sync sets the selectors back to the recorded sources.
 */
#include "ui/data_loading.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/age_order.h"
#include "core/series_readers.h"
#include "core/tie_range.h"
#include "core/time_model.h"
#include "ui/drop_loader.h"
#include "ui/file_chooser.h"
#include "ui/file_dialogs.h"
#include "ui/form_widgets.h"
#include "ui/lumbo_chart.h"
#include "ui/main_window.h"
#include "ui/plots_window.h"
#include "ui/project_commands.h"
#include "ui/qt_view.h"
#include "ui/shown_model.h"
#include "ui/status_line.h"
#include "ui/time_model_panel.h"

namespace lumbo {

namespace {

// One row per example set, in the selector's order: data, target and time-model file names,
// relative to the resources folder.
const char* const kExampleFiles[3][3] = {
    {"data_ex0.txt", "target_ex0.txt", "tmodel_ex0.txt"},
    {"data_ex1.txt", "target_ex1.txt", "tmodel_ex1.txt"},
    {"data_ex2.txt", "La2011ecc.txt", "tmodel_ex2.txt"},
};
// Indexed by the solution selector's entries, so the order must match the items added in
// BuildLoadRows.
const char* const kSolutionFiles[4] = {"La2011ecc.txt", "La2004ecc.txt", "La2004obl.txt", "La2004pibar.txt"};

}  // namespace

QWidget* DataLoading::BuildLoadRows(QWidget* page) {
    auto* rows = new QWidget(page);
    auto* layout = new QGridLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setColumnStretch(3, 1);
    data_ = MakeButton("dataButton", "Data", rows, "Space delimited text file:  col1 - depth (time); col2 - value");
    exampleSet_ = new QComboBox(rows);
    exampleSet_->setObjectName("exampleSetBox");
    // The trailing empty item gives a blank entry, whose index 3 ExampleSetSelected ignores.
    exampleSet_->addItems({"Ex0", "Ex1", "Ex2", ""});
    exampleSet_->setPlaceholderText("Select Example Set");
    // Index -1 selects nothing, so Qt shows the placeholder text.
    exampleSet_->setCurrentIndex(-1);
    target_ =
        MakeButton("targetButton", "Target", rows, "Space delimited text file:  col1 - time (depth); col2 - value");
    solution_ = new QComboBox(rows);
    solution_->setObjectName("solutionBox");
    solution_->addItems({"La2011ecc", "La2004ecc", "La2004obl", "La2004pibar", ""});
    solution_->setPlaceholderText("Select Laskar Solution");
    solution_->setCurrentIndex(-1);
    timeModel_ = MakeButton("timeModelButton", "TimeModel", rows,
                            "Space delimited text file:  col1 - data depth (time); col2 - target time (depth)");
    layout->addWidget(data_, 0, 0);
    layout->addWidget(MakeLabel("orLabel1", "or", rows), 0, 1);
    layout->addWidget(exampleSet_, 0, 2);
    layout->addWidget(target_, 1, 0);
    layout->addWidget(MakeLabel("orLabel2", "or", rows), 1, 1);
    layout->addWidget(solution_, 1, 2);
    layout->addWidget(timeModel_, 2, 0);

    // Binds a button's click to a member command, run through main_.Guarded.
    auto on = [this](QPushButton* b, void (DataLoading::*command)()) {
        connect(b, &QPushButton::clicked, this, [this, command] { main_.Guarded([this, command] { (this->*command)(); }); });
    };
    on(data_, &DataLoading::DataClicked);
    on(target_, &DataLoading::TargetClicked);
    on(timeModel_, &DataLoading::TimeModelClicked);
    connect(exampleSet_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { main_.Guarded([this, i] { ExampleSetSelected(i); }); });
    connect(solution_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int i) { main_.Guarded([this, i] { SolutionSelected(i); }); });
    return rows;
}

bool DataLoading::LoadData(const QString& fileName, int exampleIndex, const SeriesRead& read) {
    // A given reader does the reading instead of ReadData, and fileName then only names the source
    // and the message. A false result returns before anything below changes.
    if (!(read ? read() : ReadData(main_.State(), main_.EngineView(), fileName.toStdString()))) return false;
    // The example index is kept so that Sync can show the selector matching the source; -1 means
    // none.
    sources_.DataFrom(fileName, exampleIndex);
    // The result table holds the tie points' ages again: so do the charts.
    ShowTiePointModel(main_.State(), main_.EngineView());
    main_.Project().MarkSaved();            // a loaded time model's result table starts again
    main_.Project().ForgetProjectFile();    // the windows no longer show the project
    main_.TimeModel().Chart()->ResetZoom();  // another data set
    main_.Status().Confirm(QString("Data loaded: %1 (%2 samples)")
                               .arg(QFileInfo(fileName).fileName())
                               .arg(main_.State().dataDepths.size()));
    SayTiePointsOutside();
    return true;
}

bool DataLoading::LoadTarget(const QString& fileName, int solutionIndex, const SeriesRead& read) {
    if (!(read ? read() : ReadTarget(main_.State(), main_.EngineView(), fileName.toStdString()))) return false;
    sources_.TargetFrom(fileName, solutionIndex);
    // Ages aligned to another target are not ages on this one: the result
    // table starts again from the tie points, as after a data load.
    WorkingState& state = main_.State();
    // Rebuilds only when a result table already exists, so loading the first target leaves the
    // state alone.
    if (state.AllLoaded() && state.result.Rows() > 0) {
        // The data placed on the old target's time axis no longer applies.
        main_.EngineView().ClearSeries(SeriesId::DataOnTargetAxis);
        BuildInitialResult(state, main_.EngineView());
        ShowTiePointModel(state, main_.EngineView());
        main_.Project().MarkSaved();
        main_.Project().ForgetProjectFile();
    }
    main_.Status().Confirm(QString("Target loaded: %1 (%2 samples)")
                               .arg(QFileInfo(fileName).fileName())
                               .arg(main_.State().targetTimes.size()));
    SayTiePointsOutside();
    return true;
}

bool DataLoading::LoadTimeModel(const QString& fileName, const SeriesRead& read) {
    if (!(read ? read() : ReadTimeModel(main_.State(), main_.EngineView(), fileName.toStdString()))) return false;
    sources_.TimeModelFrom(fileName);
    main_.EngineView().ReleaseRange(ChartId::RateChart);  // the whole model's rates
    main_.Project().MarkSaved();
    main_.Project().ForgetProjectFile();
    main_.TimeModel().Chart()->ResetZoom();
    const WorkingState& state = main_.State();
    // Loaded as it is, but a model whose ages go backwards cannot be aligned
    // there: said at once, and it stays said until something else is.
    const std::string order = DecreasingAgesWarning(state.tieDepths, state.tieTimes);
    // A decreasing-ages warning takes the place of the confirmation, and the outside-range warning
    // is then not given.
    if (!order.empty()) {
        main_.Status().ShowState(QString::fromStdString(order));
    } else {
        main_.Status().Confirm(QString("Time model loaded: %1 (%2 tie points)")
                                   .arg(QFileInfo(fileName).fileName())
                                   .arg(state.tieDepths.size()));
        SayTiePointsOutside();
    }
    return true;
}

void DataLoading::SayTiePointsOutside() {
    // Said at once, and it stays said until something else is (and beside
    // the time model while it holds).
    const std::string outside = TiePointsOutsideWarning(main_.State());
    // When there is nothing to warn about, the confirmation just shown stays.
    if (!outside.empty()) main_.Status().ShowState(QString::fromStdString(outside));
}

void DataLoading::LoadDropped(const QStringList& files) { LoadDroppedFiles(main_, files); }

void DataLoading::DataClicked() {
    if (!main_.Project().MayReplace("loading data")) return;
    const QString name = main_.Files().ToOpen(FileDialogs::kTextFilters);
    // A cancelled file dialog gives an empty name and loads nothing, but the plots window is still
    // shown.
    if (!name.isEmpty()) LoadData(name);
    main_.Plots().ShowPlots();
}

void DataLoading::TargetClicked() {
    if (!main_.Project().MayReplace("loading a target")) return;
    const QString name = main_.Files().ToOpen(FileDialogs::kTextFilters);
    if (!name.isEmpty()) LoadTarget(name);
    main_.Plots().ShowPlots();
}

void DataLoading::TimeModelClicked() {
    const WorkingState& state = main_.State();
    // Refused before the replace check, so nothing is asked when the time model cannot be loaded
    // yet.
    if (!state.DataLoaded() || !state.TargetLoaded()) {
        main_.showMessage("Import Data and Target first!");
        return;
    }
    if (!main_.Project().MayReplace("loading a time model")) return;
    const QString name = main_.Files().ToOpen(FileDialogs::kTextFilters);
    if (!name.isEmpty()) LoadTimeModel(name);
    main_.Plots().ShowPlots();
}

void DataLoading::ExampleSetSelected(int index) {
    // The empty last entry names no file: nothing is loaded or cleared.
    if (index < 0 || index > 2) return;
    if (!main_.Project().MayReplace("loading an example set")) return;
    QtView& view = main_.EngineView();
    // Every chart range and series is cleared first, so if a file of the set fails to load, its
    // chart is left empty rather than showing the previous set.
    for (ChartId chart : {ChartId::DataChart, ChartId::DataTargetChart, ChartId::RateChart, ChartId::TimeModelChart}) {
        view.ReleaseRange(chart);
    }
    for (SeriesId series :
         {SeriesId::DataSeries, SeriesId::ResampledData, SeriesId::TargetSeries, SeriesId::DataOnTargetAxis,
          SeriesId::AgeDepthPoints, SeriesId::SubModelTiePoints, SeriesId::SedimentationRate}) {
        view.ClearSeries(series);
    }
    const QString folder = QString::fromStdString(main_.State().resourcesFolder);
    // The three loads go on even if one fails, and each records the example index.
    LoadData(folder + kExampleFiles[index][0], index);
    // Ex2's target is the La2011 solution: the solution selector says so.
    LoadTarget(folder + kExampleFiles[index][1], index == 2 ? 0 : -1);
    LoadTimeModel(folder + kExampleFiles[index][2]);
    main_.Plots().ShowPlots();
}

void DataLoading::SolutionSelected(int index) {
    // Index 4 is the empty entry; it and -1 load nothing.
    if (index < 0 || index > 3) return;
    if (!main_.Project().MayReplace("loading a target")) return;
    LoadTarget(QString::fromStdString(main_.State().resourcesFolder) + kSolutionFiles[index], index);
    main_.Plots().ShowPlots();
}

void DataLoading::LockForDriver() {
    // Disables the five controls directly; nothing in this code enables them again.
    for (QWidget* w : std::initializer_list<QWidget*>{data_, target_, timeModel_, exampleSet_, solution_}) {
        w->setEnabled(false);
    }
}

void DataLoading::Sync() {
    exampleSet_->setCurrentIndex(sources_.example);
    // A recorded -1 clears the selector back to its placeholder.
    solution_->setCurrentIndex(sources_.solution);
}

}  // namespace lumbo
