#pragma once
// "Sweep...": the whole model aligned with every setting of a grid and each
// setting judged by the leave-one-out check, off the interface thread. The
// grid is the default one until edited (the grid text of "lumbo-cli sweep
// --grid"); the dialog shows the progress with Cancel, then one row per
// setting (its leave-one-out RMS, linear's on the same folds, the
// diagnostics counted over its sub-models, whether it was flagged and why,
// whether it is in the recommendation's median), the recommendation and
// why, and saves the recommended ages as a result file, the table as CSV
// and the spread of the ages over the settings. The table sorts by any
// column (numbers as numbers). "Apply to this sub-model" and "Apply to all
// sub-models" hand the selected row's setting (or, with none selected, the
// best setting of the recommended median) to the window, which stores it as
// an undoable step. The dialog leaves the windows free while it is open, so
// that the band it draws can be looked at beside it.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "quality/model_snapshot.h"
#include "quality/recommendation.h"
#include "quality/settings_spread.h"
#include "quality/sweep.h"
#include "ui/background_job.h"
#include "ui/job_cancel_close.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace lumbo {

// What the dialog asks of the window it belongs to.
struct SweepDialogHooks {
    // A file name to save into as `role` ("result file", "sweep table",
    // "spread file"), `proposed` offered; empty is a cancel (or a refusal,
    // shown).
    std::function<QString(const QString& proposed, const std::string& role)> saveFileName;
    // Runs a command, showing an error that escapes it.
    std::function<void(const std::function<void()>&)> guarded;
    // Confirms a saved file (the status bar).
    std::function<void(const QString&)> confirm;
    // Stores setting `setting` of the sweep (an index into its result) in
    // the current sub-model's settings record, or every sub-model's.
    std::function<void(size_t setting, bool allSubModels)> apply;
    // Why no sweep may start now (a run owns the working state), or empty.
    std::function<QString()> busy;
};

class SweepDialog : public QDialog {
    Q_OBJECT
public:
    // `unit` is the time axis'.
    SweepDialog(QWidget* parent, ModelSnapshot snapshot, const QString& unit, SweepDialogHooks hooks);

    // Runs the grid in the grid field; a grid that cannot be read is shown
    // and nothing runs.
    void StartSweep();
    bool Running() const { return job_.Running(); }
    // The last finished sweep (not cancelled) and what it gave; null before.
    bool HasResult() const { return finished_; }
    const SweepResult& Result() const { return *result_; }
    const Recommendation& Recommended() const { return recommendation_; }
    const SettingsSpread& Spread() const { return spread_; }
    // The model the sweep runs on.
    const ModelSnapshot& Snapshot() const { return *snapshot_; }

    // The setting the apply buttons take: the selected row's, else the first
    // (best) of the recommendation's median. None before a finished sweep,
    // or when the tie points' linear ages are recommended and no row is
    // selected; `why` then says so.
    std::optional<size_t> ChosenSetting(QString* why = nullptr) const;
    void Apply(bool allSubModels);

    void SaveRecommendedAges();
    void SaveTable();
    void SaveSpread();

    QLineEdit* Grid;
    QLabel* Plan;
    QProgressBar* Progress;
    QTableWidget* Table;
    QLabel* Verdict;
    QPushButton *RunButton, *DefaultGridButton, *CancelButton, *CloseButton;
    QPushButton *SaveAgesButton, *SaveTableButton, *SaveSpreadButton;
    QPushButton *ApplyOneButton, *ApplyAllButton;

signals:
    // A sweep has started (its job runs until Done).
    void Started();
    // A sweep has ended: finished (HasResult) or cancelled or failed.
    void Done();

protected:
    // Closing while the sweep runs cancels it and closes once it has ended.
    void reject() override;

private:
    // Every column at least as wide as its header beside the sort arrow.
    void FitHeaders();
    void ShowPlan();
    void ShowResult(const QString& error);
    void FillTable();
    void SetSavesEnabled(bool enabled);

    std::shared_ptr<const ModelSnapshot> snapshot_;
    QString unit_;
    SweepDialogHooks hooks_;
    int32_t folds_ = 0;
    std::shared_ptr<SweepResult> result_;
    Recommendation recommendation_;
    SettingsSpread spread_;
    bool finished_ = false;
    JobCancelClose* cancelClose_ = nullptr;  // a child of the dialog
    BackgroundJob job_;  // last: ends (and waits for its thread) before the rest goes
};

}  // namespace lumbo
