/*
 * A non-modal dialog that parses a settings grid, runs every setting over the whole model and its
 * leave-one-out folds in a background job, and lists the outcomes in a sortable table with the
 * recommendation below it. The snapshot and the result are shared pointers captured by the job, so
 * the worker reaches them without touching widgets. StartSweep clears the earlier outcome and
 * starts the job. ShowResult, on the job's Finished signal, recommends a setting, computes the
 * spread and fills the table. Applying and saving need a finished sweep and go through the hooks,
 * which report failures and confirm.
 */
#include "ui/sweep_dialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "io/atomic_file.h"
#include "quality/quality_report.h"
#include "quality/recommended_result.h"
#include "quality/sweep_grid.h"
#include "ui/file_dialogs.h"

namespace lumbo {
namespace {

// Where a cell of a number keeps the number it shows, for sorting.
constexpr int kSortValue = Qt::UserRole + 1;

// A cell that sorts by its number when it has one (not by its text, where
// "10" comes before "9"); a number that is none (no folds) sorts last.
class SortedCell : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Both cells must carry a sort value; otherwise the base class compares their texts.
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant a = data(kSortValue), b = other.data(kSortValue);
        if (!a.isValid() || !b.isValid()) return QTableWidgetItem::operator<(other);
        const double x = a.toDouble(), y = b.toDouble();
        // A NaN sorts after every number and equal to another NaN: 3 < NaN is true, while NaN < 3
        // and NaN < NaN are false, so rows with no folds end up last in ascending order.
        if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
        return x < y;
    }
};

// A text cell has no sort value and so compares by its text; cells are right-aligned unless asked
// otherwise.
QTableWidgetItem* Cell(const QString& text, bool right = true) {
    auto* item = new SortedCell(text);
    item->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return item;
}

// The shown text and the sorted value are kept apart, so a figure shortened by ReportFigure still
// sorts by its full double.
QTableWidgetItem* NumberCell(const QString& text, double value) {
    QTableWidgetItem* item = Cell(text);
    item->setData(kSortValue, value);
    return item;
}

QString Number(double value) { return QString::fromStdString(ReportFigure(value)); }

}  // namespace

SweepDialog::SweepDialog(QWidget* parent, ModelSnapshot snapshot, const QString& unit, SweepDialogHooks hooks)
    : QDialog(parent),
      snapshot_(std::make_shared<const ModelSnapshot>(std::move(snapshot))),
      unit_(unit),
      hooks_(std::move(hooks)),
      result_(std::make_shared<SweepResult>()) {
    setObjectName("SweepDialog");
    setWindowTitle("Sweep settings");
    // The windows stay free: the band the sweep draws is looked at beside it.
    setWindowModality(Qt::NonModal);
    // A model with 5 tie points gives 3 folds; with 2 or fewer the count is clamped to 0, and
    // ShowPlan then keeps Run disabled.
    folds_ = std::max(0, snapshot_->state.tiePointCount - 2);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        "Every setting of the grid aligns the whole model, and the leave-one-out check judges it against the tie "
        "points' linear ages. Grid: fields key=value,value,... separated by \";\": band (LO-HI times each "
        "sub-model's own mean rate, whole:LO-HI times the whole model's, default), window, method (euclide, "
        "correlation), elasticity, hiatuses (off, on).",
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* gridRow = new QHBoxLayout;
    Grid = new QLineEdit(QString::fromUtf8(kDefaultGridText), this);
    Grid->setObjectName("SweepGrid");
    DefaultGridButton = new QPushButton("Default grid", this);
    RunButton = new QPushButton("Run sweep", this);
    RunButton->setObjectName("RunSweep");
    gridRow->addWidget(new QLabel("Grid:", this));
    gridRow->addWidget(Grid, 1);
    gridRow->addWidget(DefaultGridButton);
    gridRow->addWidget(RunButton);
    layout->addLayout(gridRow);

    Plan = new QLabel(this);
    Plan->setObjectName("SweepPlan");
    Plan->setWordWrap(true);
    layout->addWidget(Plan);

    Progress = new QProgressBar(this);
    Progress->setRange(0, 1);
    Progress->setValue(0);
    Progress->setFormat("%v of %m alignments");
    layout->addWidget(Progress);

    const QString u = " (" + unit_ + ")";
    // The verdict's columns first, the diagnostics counted after them.
    const QStringList headers = {"#",
                                 "Setting",
                                 "LOO RMS\n(" + unit_ + ")",
                                 "Linear LOO\nRMS (" + unit_ + ")",
                                 "Folds",
                                 "In\nmedian",
                                 "Flagged",
                                 "Refused\nsub-models",
                                 "Refused\nfolds",
                                 "Warnings",
                                 "Pile-up",
                                 "Closed\ncells",
                                 "At Max\nedge",
                                 "At Min\nedge",
                                 "Correlation\ndrop"};
    Table = new QTableWidget(0, static_cast<int>(headers.size()), this);
    Table->setObjectName("SweepTable");
    Table->setHorizontalHeaderLabels(headers);
    Table->verticalHeader()->hide();
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setWordWrap(false);
    // Grid order first; a click on a header sorts by that column.
    Table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    Table->setSortingEnabled(true);
    // The tool tip goes on every header from "Warnings" (column 9) to "Correlation drop".
    for (int c = 9; c < headers.size(); ++c) {
        Table->horizontalHeaderItem(c)->setToolTip("Sub-models of the setting's whole-model run with this finding");
    }
    FitHeaders();
    layout->addWidget(Table, 1);

    Verdict = new QLabel(this);
    Verdict->setObjectName("SweepVerdict");
    Verdict->setWordWrap(true);
    Verdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Verdict);

    auto* buttons = new QDialogButtonBox(this);
    SaveAgesButton = buttons->addButton("Save recommended ages...", QDialogButtonBox::ActionRole);
    SaveTableButton = buttons->addButton("Save table as CSV...", QDialogButtonBox::ActionRole);
    SaveSpreadButton = buttons->addButton("Save spread...", QDialogButtonBox::ActionRole);
    ApplyOneButton = buttons->addButton("Apply to this sub-model", QDialogButtonBox::ActionRole);
    ApplyAllButton = buttons->addButton("Apply to all sub-models", QDialogButtonBox::ActionRole);
    for (QPushButton* b : {ApplyOneButton, ApplyAllButton}) {
        b->setToolTip("Store the selected row's settings (with no row selected, the best setting of the "
                      "recommended median) as the \"DTW\" settings; Undo undoes it");
    }
    CancelButton = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    CloseButton = buttons->addButton("Close", QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    SetSavesEnabled(false);
    // JobCancelClose ties Cancel and Close to the job; the callback sets the text the verdict
    // shows while a cancel waits for the alignments under way.
    cancelClose_ = new JobCancelClose(*this, job_, CancelButton, CloseButton, [this] {
        Verdict->setText("Cancelling: the alignments under way finish first...");
    });
    resize(1240, 620);

    connect(Grid, &QLineEdit::textChanged, this, [this] { ShowPlan(); });
    connect(DefaultGridButton, &QPushButton::clicked, this, [this] { Grid->setText(QString::fromUtf8(kDefaultGridText)); });
    connect(RunButton, &QPushButton::clicked, this, [this] { StartSweep(); });
    connect(SaveAgesButton, &QPushButton::clicked, this, [this] { SaveRecommendedAges(); });
    connect(SaveTableButton, &QPushButton::clicked, this, [this] { SaveTable(); });
    connect(SaveSpreadButton, &QPushButton::clicked, this, [this] { SaveSpread(); });
    connect(ApplyOneButton, &QPushButton::clicked, this, [this] { Apply(false); });
    connect(ApplyAllButton, &QPushButton::clicked, this, [this] { Apply(true); });
    // The job's own total replaces the estimate set by StartSweep, so the bar follows what the job
    // reports.
    connect(&job_, &BackgroundJob::Progressed, this, [this](int done, int total) {
        Progress->setMaximum(total);
        Progress->setValue(done);
    });
    connect(&job_, &BackgroundJob::Finished, this, &SweepDialog::ShowResult);
    ShowPlan();
}

void SweepDialog::FitHeaders() {
    // Each header whole beside its sort arrow: sized to its cells alone, a
    // narrow column cut "LOO RMS" to "OO RM".
    const QFontMetrics metrics(Table->horizontalHeader()->font());
    // The room a header needs beyond its text: the header margin on both sides, the sort arrow,
    // and 8 more pixels.
    const int room = Table->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Table) * 2 +
                     Table->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, Table) + 8;
    for (int c = 0; c < Table->columnCount(); ++c) {
        int text = 0;
        // A header on two lines needs the width of its longer line: "LOO RMS\n(unit)" is as wide
        // as its wider line.
        for (const QString& line : Table->horizontalHeaderItem(c)->text().split('\n')) {
            text = std::max(text, metrics.horizontalAdvance(line));
        }
        if (c == 6) continue;  // the reasons: cut short, their tooltip has them all
        // Widths only grow here, so a column already made wider by its cells keeps its width.
        Table->setColumnWidth(c, std::max(Table->columnWidth(c), text + room));
    }
}

void SweepDialog::ShowPlan() {
    try {
        // Counted, never made: a grid typed too large is refused as it is typed.
        const SweepGrid grid = ParseGrid(Grid->text().toStdString());
        // A grid that is too large throws here, like a grid that fails to parse, and ends in the
        // same catch.
        RefuseOversizedGrid(grid, kDefaultMaxSettings);
        const GridCount counted = CountGrid(grid);
        const size_t count = static_cast<size_t>(counted.settings);
        const qulonglong leftOut = counted.leftOut;
        QString text = QString("%1 settings").arg(count);
        if (leftOut > 0) text += QString(" (%1 left out: correlation needs a window above 1)").arg(leftOut);
        // Each setting runs once on the whole model and once per fold: 12 settings with 3 folds
        // make 12 × 4 = 48 alignments. The product is taken as qlonglong so that a large count
        // does not overflow int.
        text += QString(", each the whole model and %1 leave-one-out folds: %2 alignments")
                    .arg(folds_)
                    .arg(static_cast<qlonglong>(count) * (folds_ + 1));
        Plan->setStyleSheet("");
        Plan->setText(text);
        // Run stays disabled while a job runs, for a grid of no settings, and for a model with no
        // folds.
        RunButton->setEnabled(!job_.Running() && count > 0 && folds_ > 0);
    } catch (const LumboError& e) {
        Plan->setStyleSheet("color: #a00000;");
        Plan->setText(QString::fromStdString(e.what()));
        RunButton->setEnabled(false);
    }
}

void SweepDialog::SetSavesEnabled(bool enabled) {
    SaveAgesButton->setEnabled(enabled);
    SaveTableButton->setEnabled(enabled);
    // The spread can be saved only when at least one setting was left unflagged.
    SaveSpreadButton->setEnabled(enabled && spread_.settings > 0);
    ApplyOneButton->setEnabled(enabled);
    ApplyAllButton->setEnabled(enabled);
}

void SweepDialog::StartSweep() {
    if (job_.Running()) return;
    // When the hook is there, it names what keeps the sweep from starting now; an empty text lets
    // the sweep go ahead.
    const QString busy = hooks_.busy ? hooks_.busy() : QString();
    if (!busy.isEmpty()) {
        Verdict->setText(busy);
        return;
    }
    std::vector<SettingsOverrides> settings;
    try {
        // The grid is parsed again from the field as it stands, because ShowPlan keeps no parsed
        // grid.
        const SweepGrid grid = ParseGrid(Grid->text().toStdString());
        RefuseOversizedGrid(grid, kDefaultMaxSettings);
        settings = ExpandGrid(grid);
    } catch (const LumboError& e) {
        Plan->setText(QString::fromStdString(e.what()));
        return;
    }
    // The earlier outcome is cleared before the job starts, so Apply and the saves refuse until
    // this sweep has finished.
    finished_ = false;
    spread_ = SettingsSpread();
    recommendation_ = Recommendation();
    Table->setRowCount(0);
    SetSavesEnabled(false);
    // The bar starts at settings × (folds + 1) alignments, for example 48 for 12 settings and 3
    // folds.
    Progress->setRange(0, static_cast<int>(settings.size()) * (folds_ + 1));
    Progress->setValue(0);
    Verdict->setText("Running...");
    RunButton->setEnabled(false);
    Grid->setEnabled(false);
    DefaultGridButton->setEnabled(false);
    cancelClose_->Started();
    try {
        // The lambda copies the shared pointers, so the snapshot and the result stay alive for as
        // long as the job holds them, and it touches no widget on the worker's thread.
        job_.Start([snapshot = snapshot_, settings, result = result_](const lumbo::Progress& progress) {
            *result = RunSweep(*snapshot, settings, 0, progress);
        });
        // Started is emitted only once the job has begun; a failed start skips it and goes
        // straight to ShowResult with the error.
        emit Started();
    } catch (const std::exception& e) {  // no thread for the job
        // ShowResult then runs with the exception's text, which unlocks the grid and ends the
        // cancel and close state.
        ShowResult(e.what());
    }
}

void SweepDialog::ShowResult(const QString& error) {
    // When Ended answers true, the dialog closes at the very end, after the outcome is shown and
    // Done is emitted.
    const bool close = cancelClose_->Ended();
    Grid->setEnabled(true);
    DefaultGridButton->setEnabled(true);
    // Decides the Run button again, which StartSweep disabled, now that the job has stopped.
    ShowPlan();
    const SweepResult& sweep = *result_;
    // An error leaves the table empty and finished_ false, as StartSweep left them, so the saves
    // stay disabled.
    if (!error.isEmpty()) {
        Verdict->setText(error);
    } else if (sweep.cancelled) {
        // A cancelled sweep shows the settings it finished but gives no recommendation, and
        // finished_ stays false, so nothing can be saved or applied.
        recommendation_ = Recommendation();
        FillTable();
        Verdict->setText(QString("Cancelled: %1 settings finished; no recommendation from a sweep cut short.")
                             .arg(sweep.settings.size()));
    } else {
        recommendation_ = Recommend(sweep);
        spread_ = ComputeSpread(sweep);
        finished_ = true;
        FillTable();
        // The explanation is HTML-escaped because the verdict text is built as HTML.
        QString text = "<b>" + QString::fromStdString(recommendation_.explanation).toHtmlEscaped() + "</b>";
        if (!recommendation_.members.empty()) {
            // The first member of the median is named as the best single setting, numbered from 1
            // to match the "#" column.
            const size_t best = recommendation_.members.front();
            text += QString("<br>Best single setting by leave-one-out: #%1, %2")
                        .arg(best + 1)
                        .arg(QString::fromStdString(SweepSettingLabel(sweep.settings[best].settings)));
        }
        text += "<br>RMS in " + unit_.toHtmlEscaped() + ". ";
        if (spread_.settings > 0) {
            text += QString("The band on the time-model chart is the sensitivity to settings: the smallest to the "
                            "largest age over the %1 unflagged settings. It is not a confidence interval.")
                        .arg(spread_.settings);
        } else {
            text += "Every setting was flagged: no sensitivity band.";
        }
        Verdict->setText(text);
        SetSavesEnabled(true);
    }
    emit Done();
    if (close) QDialog::reject();
}

void SweepDialog::FillTable() {
    const SweepResult& sweep = *result_;
    // Rows go in in grid order, then take the order of the column sorted by.
    Table->setSortingEnabled(false);
    Table->setRowCount(static_cast<int>(sweep.settings.size()));
    QFont bold = Table->font();
    bold.setBold(true);
    for (int r = 0; r < Table->rowCount(); ++r) {
        const size_t s = static_cast<size_t>(r);
        const SettingResult& x = sweep.settings[s];
        const ModelRun& run = x.run;
        const bool member = InMedian(recommendation_, s);
        const QString flag = x.flagged ? "yes: " + QString::fromStdString(FlagText(x)) : QString("no");
        // Count makes a number cell from any integer type, with the number as its text and the
        // same number, as a double, as its sort value.
        const auto Count = [](auto n) { return NumberCell(QString::number(n), static_cast<double>(n)); };
        // The cells follow the order of the headers; the column indices 0 and 6 used below and in
        // ChosenSetting depend on that order.
        const QList<QTableWidgetItem*> cells = {
            Count(r + 1),
            Cell(QString::fromStdString(SweepSettingLabel(x.settings)), false),
            NumberCell(Number(x.check.alignedRms), x.check.alignedRms),
            NumberCell(Number(x.check.linearRms), x.check.linearRms),
            Count(x.check.usedFolds),
            Cell(member ? "yes" : "", false),
            Cell(flag, false),
            Count(run.refusals.size()),
            Count(RefusedFolds(x.check)),
            Count(run.WarningCount()),
            Count(SubModelsWith(run, RunWarning::PileUp)),
            Count(SubModelsWith(run, RunWarning::ClosedCells)),
            Count(SubModelsWith(run, RunWarning::RateAtMaxEdge)),
            Count(SubModelsWith(run, RunWarning::RateAtMinEdge)),
            Count(SubModelsWith(run, RunWarning::CorrelationDrops)),
        };
        for (int c = 0; c < cells.size(); ++c) {
            QTableWidgetItem* item = cells[c];
            // Flagged rows are greyed, and rows in the recommended median are bold on green; a row
            // can be both.
            if (x.flagged) item->setForeground(Qt::gray);
            if (member) {
                item->setFont(bold);
                item->setBackground(QColor(226, 242, 222));
            }
            Table->setItem(r, c, item);
        }
        Table->item(r, 6)->setToolTip(flag);
    }
    Table->resizeColumnsToContents();
    // A long list of reasons is cut short; its tooltip has it all.
    Table->setColumnWidth(6, std::min(Table->columnWidth(6), 240));
    FitHeaders();
    // Turning sorting back on applies the header's current sort column and order to the new rows.
    Table->setSortingEnabled(true);
    Table->resizeRowsToContents();
}

std::optional<size_t> SweepDialog::ChosenSetting(QString* why) const {
    // Each refusal writes its reason to why, when why is given, and returns no setting.
    auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return std::optional<size_t>();
    };
    if (!finished_) return refuse("No finished sweep: run the sweep first");
    const QList<QTableWidgetItem*> selected = Table->selectedItems();
    if (!selected.isEmpty()) {
        // The row's "#" is the setting's place in the grid, whatever the order shown.
        const QTableWidgetItem* number = Table->item(selected.front()->row(), 0);
        // The "#" column counts from 1, so 1 is taken off; a missing cell gives -1, which the
        // check below rejects.
        const int setting = number ? number->data(kSortValue).toInt() - 1 : -1;
        // A number out of range falls through to the recommendation, as if no row were selected.
        if (setting >= 0 && static_cast<size_t>(setting) < result_->settings.size()) return static_cast<size_t>(setting);
    }
    // With no row chosen, a recommendation of the linear ages, or an empty median, has no setting
    // to apply.
    if (recommendation_.linear || recommendation_.members.empty()) {
        return refuse("The sweep recommends the tie points' linear ages, not a setting: select the row of the "
                      "setting to apply");
    }
    return recommendation_.members.front();
}

void SweepDialog::Apply(bool allSubModels) {
    QString why;
    const std::optional<size_t> setting = ChosenSetting(&why);
    // The refusal is thrown inside the guarded hook, so a missing setting is reported the same way
    // as any failure of apply.
    hooks_.guarded([&] {
        if (!setting) throw LumboError(why.toStdString());
        hooks_.apply(*setting, allSubModels);
    });
}

void SweepDialog::SaveRecommendedAges() {
    if (!finished_) return;
    const QString name = hooks_.saveFileName(FileDialogs::StartPath("lumbo_recommended_ages.txt"), "result file");
    if (name.isEmpty()) return;
    hooks_.guarded([&] {
        SaveRecommendedResult(*snapshot_, recommendation_, name.toStdString());
        // The confirmation names what was saved, following the recommendation: the tie points'
        // linear ages or the median ages.
        hooks_.confirm(QString("Recommended ages (%1) saved to %2")
                           .arg(recommendation_.linear ? "the tie points' linear ages" : "the median ages", name));
    });
}

void SweepDialog::SaveTable() {
    if (!finished_) return;
    const QString name = hooks_.saveFileName(FileDialogs::StartPath("lumbo_sweep.csv"), "sweep table");
    if (name.isEmpty()) return;
    hooks_.guarded([&] {
        WriteFileAtomically(name.toStdString(), SweepTableCsv(*result_, recommendation_));
        hooks_.confirm("Sweep table saved to " + name);
    });
}

void SweepDialog::SaveSpread() {
    if (!finished_ || spread_.settings == 0) return;
    const QString name = hooks_.saveFileName(FileDialogs::StartPath("lumbo_spread.txt"), "spread file");
    if (name.isEmpty()) return;
    hooks_.guarded([&] {
        WriteFileAtomically(name.toStdString(), FormatSpread(spread_));
        hooks_.confirm(QString("Sensitivity to settings (min, median, max age over %1 settings) saved to %2")
                           .arg(spread_.settings)
                           .arg(name));
    });
}

// Escape and closing the window arrive here; when DeferClose answers true, the dialog stays open
// and ShowResult closes it once the job has ended.
void SweepDialog::reject() {
    if (!cancelClose_->DeferClose()) QDialog::reject();
}

}  // namespace lumbo
