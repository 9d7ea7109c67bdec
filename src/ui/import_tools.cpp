/*
 * Connects the "Import..." button and menu item to the import dialog, then hands what it read to
 * the window's loader for the chosen role. It also writes the ages-at-depths CSV from the result
 * table, the shown sweep's spread and the drawn posterior. BuildImportButton must run before
 * Attach and Sync, because both use ImportButton.
 */
#include "ui/import_tools.h"

#include <QAction>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <limits>
#include <vector>

#include "core/controls.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "io/ages_inputs.h"
#include "io/ages_table.h"
#include "io/atomic_file.h"
#include "io/output_over_input.h"
#include "io/imported_series_load.h"
#include "io/provenance.h"
#include "io/table_reader.h"
#include "posterior/posterior_model.h"
#include "quality/settings_spread.h"
#include "ui/file_dialogs.h"
#include "ui/data_loading.h"
#include "ui/import_dialog.h"
#include "ui/main_window.h"
#include "ui/posterior_tools.h"
#include "ui/project_commands.h"
#include "ui/plots_window.h"
#include "ui/qt_view.h"
#include "ui/quality_tools.h"
#include "ui/spread_band.h"
#include "ui/status_line.h"
#include "ui/sweep_dialog.h"

namespace lumbo {
namespace {

// `data "x.txt": 123 bytes, SHA-256 ...`, or why the file cannot be read now.
std::string SourceLine(const char* role, const QString& file) {
    // No file loaded for this role gives an empty line, which AgesComments leaves out.
    if (file.isEmpty()) return {};
    // A file that cannot be read now becomes a line of text in the header instead of stopping the
    // export.
    try {
        return FileLine(role, file.toStdString());
    } catch (const LumboError& e) {
        return std::string(role) + " \"" + file.toStdString() + "\": cannot be read now (" + e.what() + ")";
    }
}

}  // namespace

ImportTools::ImportTools(MainWindow& main) : QObject(&main), main_(main) {
    // Default steps are the dialog's own modal loop and a non-editable list whose cancel gives an
    // empty string, which ExportAgesClick takes as giving up.
    runImportDialog = [](ImportDialog& dialog) { return dialog.exec(); };
    askDepthColumn = [this](const QStringList& columns, int proposed) {
        bool ok = false;
        const QString item = QInputDialog::getItem(&main_, "Lumbo", "The column of depths:", columns, proposed, false, &ok);
        return ok ? item : QString();
    };
}

QPushButton* ImportTools::BuildImportButton(QWidget* page) {
    ImportButton = new QPushButton("Import...", page);
    ImportButton->setObjectName("importButton");
    ImportButton->setToolTip("A table as archives hand it out (header lines, several columns, missing values): "
                             "choose its two columns, then load it as data, target or time model");
    connect(ImportButton, &QPushButton::clicked, this, [this] { main_.Guarded([this] { ImportClick(); }); });
    return ImportButton;
}

void ImportTools::Attach(QMenu* project) {
    const QList<QAction*> items = project->actions();
    // Inserting before the second item puts Import second in the menu; with fewer than two items,
    // insertAction with null appends it.
    QAction* afterOpen = items.size() > 1 ? items[1] : nullptr;  // "Save as..."
    ImportAction = new QAction("&Import...", project);
    ImportAction->setObjectName("importAction");
    project->insertAction(afterOpen, ImportAction);
    // The item clicks the button, so both run the same guarded ImportClick; the connection lives
    // only as long as the button.
    connect(ImportAction, &QAction::triggered, ImportButton, [this] { ImportButton->click(); });
    ExportAgesAction = new QAction("Export &ages at depths...", project);
    ExportAgesAction->setObjectName("exportAgesAction");
    // After "Save result...", which follows "Save all charts...".
    QAction* before = nullptr;
    // Looks for the action after saveResult; if saveResult is last or absent, before stays null
    // and the item is appended at the end.
    for (int k = 0; k < project->actions().size(); ++k) {
        if (project->actions()[k] == main_.Actions().saveResult && k + 1 < project->actions().size()) {
            before = project->actions()[k + 1];
        }
    }
    project->insertAction(before, ExportAgesAction);
    connect(ExportAgesAction, &QAction::triggered, this, [this] { main_.Guarded([this] { ExportAgesClick(); }); });
}

void ImportTools::Sync() {
    // An outside driver's files stay loaded: "Import..." is off as the load buttons are.
    if (ImportAction) ImportAction->setEnabled(ImportButton->isEnabled());
    if (ExportAgesAction) ExportAgesAction->setEnabled(main_.State().AllLoaded());
}

void ImportTools::ImportClick() {
    const QString name = main_.openFileDialog(FileDialogs::StartPath(QString()));
    if (name.isEmpty()) return;
    FileDialogs::Remember(name);
    const WorkingState& state = main_.State();
    // A time model is offered only when data and target are both loaded.
    ImportDialog dialog(&main_, name, state.DataLoaded() && state.TargetLoaded());
    // Cancelling, or closing without pressing a Load button, leaves everything as it was.
    if (runImportDialog(dialog) != QDialog::Accepted || !dialog.ChosenRole()) return;
    const SeriesRole role = *dialog.ChosenRole();
    // This is checked only once a role is chosen; a refusal discards the series read.
    if (!main_.Project().MayReplace("importing")) return;
    auto imported = std::make_shared<ImportedSeries>(dialog.TakeSeries());
    // These counts are taken before load runs, because load moves the series out of *imported; 950
    // kept of 1000 read confirms "950 of 1000 rows".
    const size_t rows = imported->series.Count(), read = imported->rowsRead;
    const auto load = [&] {
        return LoadImportedSeries(main_.State(), main_.EngineView(), role, std::move(*imported), name.toStdString());
    };
    // Each loader gets the same lambda as its way of reading the file; the flag it returns decides
    // only the confirmation.
    const bool loaded = role == SeriesRole::Data     ? main_.Loading().LoadData(name, -1, load)
                        : role == SeriesRole::Target ? main_.Loading().LoadTarget(name, -1, load)
                                                     : main_.Loading().LoadTimeModel(name, load);
    if (loaded) {
        main_.Status().Confirm(QString("Imported %1 as the %2: %3 of %4 rows")
                                   .arg(QFileInfo(name).fileName(), QString::fromStdString(RoleName(role)))
                                   .arg(rows)
                                   .arg(read));
    }
    // Plots are shown whether or not the load succeeded.
    main_.Plots().ShowPlots();
}

namespace {

// The posterior's columns at its data samples, under the names its
// intervals table gives them; a knot of NaN between two sub-models it
// sampled with one it did not between them.
DepthIndexedColumns PosteriorColumns(const posterior::PosteriorModel& model) {
    DepthIndexedColumns c;
    c.source = "posterior drawn";
    c.names = {"age_median", "age_p2.5", "age_p16", "age_p84", "age_p97.5", "rate_median", "rate_p2.5", "rate_p97.5"};
    c.columns.resize(c.names.size());
    const auto add = [&c](double depth, std::initializer_list<double> values) {
        c.depths.push_back(depth);
        size_t k = 0;
        for (double v : values) c.columns[k++].push_back(v);
    };
    // Example: samples at depths 10 and 12 in sub-model 0, then 20 in sub-model 2. Sub-model 1 was
    // skipped, so a NaN knot goes at (12+20)/2 = 16 and the columns break there.
    const double gap = std::numeric_limits<double>::quiet_NaN();
    int32_t previous = -1;
    for (const posterior::SamplePosterior& s : model.samples) {
        // s.interval indexes model.intervals to find the sample's sub-model; previous holds the
        // sub-model of the last sample kept.
        const int32_t subModel = model.intervals[static_cast<size_t>(s.interval)].subModel;
        if (previous >= 0 && subModel > previous + 1 && !c.depths.empty() && s.depth > c.depths.back()) {
            add((c.depths.back() + s.depth) / 2, {gap, gap, gap, gap, gap, gap, gap, gap});
        }
        // Depths must rise strictly: a sample at or above the last kept depth is dropped, and
        // previous is not updated.
        if (!c.depths.empty() && !(s.depth > c.depths.back())) continue;
        add(s.depth, {s.age.p50, s.age.p2_5, s.age.p16, s.age.p84, s.age.p97_5, s.rate.p50, s.rate.p2_5, s.rate.p97_5});
        previous = subModel;
    }
    return c;
}

}  // namespace

std::vector<std::string> ImportTools::AgesComments(const std::string& depthsFile,
                                                   const std::string& depthsColumn) const {
    const WorkingState& state = main_.State();
    const LoadedSources& sources = main_.Loading().Sources();
    // The lines run in this order: version, provenance, one line per loaded input, the depths file
    // and its column, the interval and current sub-model, then the settings lines.
    std::vector<std::string> lines = {VersionLine("ages and sedimentation rates at depths"),
                                      "made in the desktop program from its result table (depth and age of every "
                                      "data sample, as the last runs left it)"};
    for (const std::string& line : {SourceLine("project", sources.projectFile), SourceLine("data", sources.dataFile),
                                    SourceLine("target", sources.targetFile),
                                    SourceLine("time model", sources.timeModelFile)}) {
        if (!line.empty()) lines.push_back(line);
    }
    lines.push_back(FileLine("depths", depthsFile, "depths from its " + depthsColumn));
    lines.push_back("Data resampling interval " + main_.EngineView().Text(Control::DataInterval) +
                    ", current sub-model " + std::to_string(state.currentSubModel));
    for (const std::string& line : SettingsLines(state.subModelSettings, state.tieDepths, state.tieTimes)) {
        lines.push_back(line);
    }
    return lines;
}

void ImportTools::ExportAgesClick() {
    const WorkingState& state = main_.State();
    // Unless data, target and time model are all loaded, the export stops with a message before
    // any file dialog.
    if (!state.AllLoaded()) {
        main_.showMessage("Import Data, Target and Time Model first!");
        return;
    }
    const QString depthsName = main_.openFileDialog(FileDialogs::StartPath(QString()));
    if (depthsName.isEmpty()) return;
    FileDialogs::Remember(depthsName);
    const std::string depthsFile = depthsName.toStdString();

    // The column of depths: asked for when the table has more than one.
    const TableLayout layout = PreviewTable(depthsFile, TableDelimiter::Detect, 0).layout;
    // A one-column table uses column 1 without asking; column numbers given to ReadDepthList count
    // from 1.
    std::string column = "1";
    if (layout.columnCount > 1) {
        QStringList columns;
        int proposed = 0;
        for (size_t c = 0; c < layout.columnCount; ++c) {
            columns << QString::fromStdString(ColumnLabel(layout, c));
            const bool named = layout.namesUsable && c < layout.columnNames.size();
            // The proposal starts at the first column; a named column starting with "depth" in any
            // case replaces it while it is still 0.
            if (named && QString::fromStdString(layout.columnNames[c]).startsWith("depth", Qt::CaseInsensitive) &&
                proposed == 0) {
                proposed = static_cast<int>(c);
            }
        }
        const QString chosen = askDepthColumn(columns, proposed);
        if (chosen.isEmpty()) return;
        // The chosen label is mapped back to its 1-based position, so the third label gives "3".
        column = std::to_string(columns.indexOf(chosen) + 1);
    }
    const DepthList depths = ReadDepthList(depthsFile, column);

    const QString outName = main_.saveFileDialog(FileDialogs::StartPath("ages_at_depths.csv"));
    if (outName.isEmpty() || main_.RefusedSave(outName, "ages table")) return;
    // A non-empty answer is shown and ends the export before anything is written.
    const std::string overDepths =
        OutputOverInput({{depthsFile, "depths file"}}, {{outName.toStdString(), "ages table"}}, "read for the ages");
    if (!overDepths.empty()) {
        main_.showMessage(QString::fromStdString(overDepths));
        return;
    }
    FileDialogs::Remember(outName);

    std::vector<double> modelDepths, modelAges;
    // Model knots come from the first dataCount rows of the result table, capped at its row count;
    // column 0 is depth and column 1 is age.
    for (int32_t k = 0; k < state.dataCount && k < state.result.Rows(); ++k) {
        modelDepths.push_back(state.result[k][0]);
        modelAges.push_back(state.result[k][1]);
    }
    std::vector<DepthIndexedColumns> intervals;
    std::vector<std::string> comments = AgesComments(depthsFile, depths.column);
    const SweepDialog* sweep = main_.Quality().LastSweep();
    // The spread is added only while its band is shown and the sweep kept at least one setting,
    // under three fixed column names.
    if (sweep && main_.Quality().Band().Shown() && sweep->Spread().settings > 0) {
        const SettingsSpread& spread = sweep->Spread();
        intervals.push_back({"sweep's spread", spread.depths, {"settings_age_min", "settings_age_median",
                                                               "settings_age_max"},
                             {spread.minAges, spread.medianAges, spread.maxAges}});
        comments.push_back("spread: the sensitivity to settings of the sweep shown (min, median and max age over " +
                           std::to_string(spread.settings) + " unflagged settings; not a confidence interval)");
    }
    // intervals keeps the spread first and the posterior second, and the comment lines follow the
    // same order.
    if (const auto posterior = main_.Quality().Posterior().DrawnModel()) {
        intervals.push_back(PosteriorColumns(*posterior));
        comments.push_back("posterior: the age posterior drawn, its calibrated median and 2.5, 16, 84 and 97.5 % "
                           "ages and its rate's median and 95 % range at the data samples, linear between them "
                           "(NaN in sub-models it did not sample)");
    }
    const AgesAtDepths table = ComputeAgesAtDepths(modelDepths, modelAges, depths.depths, intervals);
    comments.push_back(kAgesMethod);
    // Notes from reading the depths get a "depths: " prefix, and OutsideNotes adds the table's
    // own. Every note then becomes a "note: " line after the method line.
    std::vector<std::string> notes = depths.notes;
    for (std::string& n : notes) n = "depths: " + n;
    for (const std::string& n : OutsideNotes(table, modelDepths, intervals, depths.depths.size())) notes.push_back(n);
    for (const std::string& n : notes) comments.push_back("note: " + n);
    // The whole CSV is formatted in memory and handed to WriteFileAtomically in one call.
    WriteFileAtomically(outName.toStdString(), FormatAgesCsv(comments, table));
    main_.Status().Confirm(QString("Ages at %1 depths saved to %2").arg(depths.depths.size()).arg(outName));
}

}  // namespace lumbo
