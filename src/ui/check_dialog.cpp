/*
 * Runs the leave-one-out check on a BackgroundJob and shows its folds in a table with a summary.
 * The constructor builds the widgets and connects the job's progress and finish signals. Start
 * launches RunLeaveOneOut with the shared snapshot, settings and result, and ShowResult fills the
 * table and summary once the job finishes or fails to start, then emits Done. JobCancelClose
 * drives the Cancel and Close buttons, and reject leaves the closing to it while the job runs, so
 * a close asked for mid-run happens in ShowResult.
 */
#include "ui/check_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "quality/quality_report.h"
#include "quality/run_diagnostics.h"
#include "ui/run_diagnostics_panel.h"

namespace lumbo {

CheckDialog::CheckDialog(QWidget* parent, ModelSnapshot snapshot, const SettingsOverrides& settings,
                         const QString& settingsText, const QString& unit)
    : QDialog(parent),
      snapshot_(std::make_shared<const ModelSnapshot>(std::move(snapshot))),
      settings_(settings),
      unit_(unit),
      result_(std::make_shared<LeaveOneOut>()) {
    setObjectName("CheckDialog");
    setWindowTitle("Check settings");
    setWindowModality(Qt::ApplicationModal);
    // Interior tie points are all but the first and last: 5 tie points give 3 folds. Fewer than 2
    // give 0, never a negative count.
    folds_ = std::max(0, snapshot_->state.tiePointCount - 2);

    auto* layout = new QVBoxLayout(this);
    Settings = new QLabel(this);
    Settings->setObjectName("CheckSettings");
    Settings->setWordWrap(true);
    Settings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Settings->setText(QString("Leave-one-out check of %1.\n"
                              "Each of the %2 interior tie points is dropped in turn, the merged interval around it "
                              "aligned with these settings, and the age given at its depth compared with its own age; "
                              "linear interpolation between its two neighbours is judged on the same folds. The merged "
                              "intervals are twice as long as the model's, which hurts linear ages more: the check "
                              "flatters the alignment.")
                          .arg(settingsText)
                          .arg(folds_));
    layout->addWidget(Settings);

    Progress = new QProgressBar(this);
    // At least 1, because a 0-to-0 range makes Qt draw a busy indicator instead of "0 of 0".
    Progress->setRange(0, std::max(1, folds_));
    Progress->setValue(0);
    // Qt fills %v with the value and %m with the maximum, giving for example "2 of 3 folds".
    Progress->setFormat("%v of %m folds");
    layout->addWidget(Progress);

    // The 8 columns are kFoldColumns plus "Notes". ShowResult writes the notes to column 7 and
    // sizes columns 0 to 6, so these counts must agree.
    Table = new QTableWidget(0, 8, this);
    Table->setObjectName("CheckTable");
    QStringList headers;
    for (const char* c : kFoldColumns) headers << c;
    headers << "Notes";
    Table->setHorizontalHeaderLabels(headers);
    Table->verticalHeader()->hide();
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setWordWrap(false);
    layout->addWidget(Table, 1);

    Summary = new QLabel(this);
    Summary->setObjectName("CheckSummary");
    Summary->setWordWrap(true);
    Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = Summary->font();
    bold.setBold(true);
    Summary->setFont(bold);
    layout->addWidget(Summary);

    auto* buttons = new QDialogButtonBox(this);
    CancelButton = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    CloseButton = buttons->addButton("Close", QDialogButtonBox::AcceptRole);
    cancelClose_ = new JobCancelClose(*this, job_, CancelButton, CloseButton,
                                      [this] { Summary->setText("Cancelling: the folds under way finish first..."); });
    cancelClose_->Started();  // the check starts as the dialog opens
    layout->addWidget(buttons);
    resize(860, 520);

    connect(&job_, &BackgroundJob::Progressed, this, [this](int done, int total) {
        // The maximum comes from the job's own total, which may differ from folds_.
        Progress->setMaximum(total);
        Progress->setValue(done);
    });
    // ShowResult gets an error text that is empty when the check ended normally.
    connect(&job_, &BackgroundJob::Finished, this, &CheckDialog::ShowResult);
}

void CheckDialog::Start() {
    // A value above zero means a run already got under way, so a Start after the check has
    // finished is ignored as well.
    if (job_.Running() || Progress->value() > 0) return;
    Summary->setText("Running...");
    try {
        // The lambda captures the shared pointers and a copy of the settings, never the dialog, so
        // the job keeps its inputs and result alive even if the dialog is gone.
        job_.Start([snapshot = snapshot_, settings = settings_, result = result_](const lumbo::Progress& progress) {
            *result = RunLeaveOneOut(*snapshot, settings, 0, progress);
        });
    } catch (const std::exception& e) {  // no thread for the job
        // If the job cannot start, the exception text is shown as an error, which still ends the
        // cancel/close state and emits Done.
        ShowResult(e.what());
    }
}

QString CheckDialog::Closing() const { return Summary->text(); }

void CheckDialog::ShowResult(const QString& error) {
    // Read before anything else, because it reports whether a close was requested during the run,
    // and that close is carried out only at the end.
    const bool close = cancelClose_->Ended();
    CloseButton->setDefault(true);
    if (!error.isEmpty()) {
        Summary->setText(error);
    } else {
        const LeaveOneOut& check = *result_;
        // One row per fold that ran; after a cancel this is fewer than folds_.
        Table->setRowCount(static_cast<int>(check.folds.size()));
        for (int r = 0; r < Table->rowCount(); ++r) {
            const Fold& f = check.folds[static_cast<size_t>(r)];
            const std::vector<std::string> cells = FoldRow(f);
            for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
                auto* item = new QTableWidgetItem(QString::fromStdString(cells[static_cast<size_t>(c)]));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                Table->setItem(r, c, item);
            }
            QStringList notes;
            if (!f.aligned) notes << QString::fromStdString(f.refusal);
            // Each warning is stripped of its sub-model number, since a fold is not a sub-model of
            // the model.
            for (const std::string& w : FormatWarnings(f.diagnostics)) notes << "Warning: " + WithoutSubModelNumber(w);
            // The cell joins the notes with " | " and the tooltip puts one per line. Rows with
            // notes are drawn in a dark red.
            auto* note = new QTableWidgetItem(notes.join(" | "));
            note->setToolTip(notes.join("\n"));
            if (!notes.isEmpty()) note->setForeground(QColor(138, 28, 0));
            Table->setItem(r, 7, note);
        }
        // Only the seven figure columns are fitted; the stretched Notes column takes the rest of
        // the width.
        for (int c = 0; c < 7; ++c) Table->resizeColumnToContents(c);
        Table->resizeRowsToContents();
        QString text;
        if (check.usedFolds == 0) {
            text = "No fold could be aligned with these settings.";
        } else {
            text = QString::fromStdString(LeaveOneOutLine(check, unit_.toStdString()));
        }
        if (check.cancelled) {
            // Appended to whatever line was chosen above, for example "Cancelled: 2 of 5 folds
            // ran."
            text += QString("\nCancelled: %1 of %2 folds ran.").arg(check.folds.size()).arg(folds_);
        }
        Summary->setText(text);
    }
    emit Done();
    // Closes only after Done is emitted, so listeners see the finished result first.
    if (close) QDialog::reject();
}

void CheckDialog::reject() {
    // While the check runs, DeferClose takes over and the dialog stays open until ShowResult
    // closes it.
    if (!cancelClose_->DeferClose()) QDialog::reject();
}

}  // namespace lumbo
