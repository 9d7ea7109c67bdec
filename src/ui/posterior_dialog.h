#pragma once
// "Posterior...": the age posterior of the current sub-model or of all of
// them, off the interface thread. The dialog asks for the paths drawn per
// sub-model (M), the seed and the number of paths K to draw on the charts;
// it shows the progress with Cancel, then the summary the command line
// prints (hyperparameters, calibration, mean 95 % width, suggested tie
// point) and saves the intervals and the ensemble in the formats of
// "lumbo-cli posterior --intervals / --ensemble". The same model, settings
// and seed give the same numbers as the command line.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "posterior/posterior_model.h"
#include "quality/model_snapshot.h"
#include "ui/background_job.h"
#include "ui/job_cancel_close.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lumbo {

// What the dialog asks of the window it belongs to.
struct PosteriorDialogHooks {
    // A file name to save into, `proposed` offered; empty is a cancel.
    std::function<QString(const QString& proposed)> saveFileName;
    // Writes a file's bytes whole or not at all (the window's save path),
    // showing an error that escapes it; false when nothing was written.
    std::function<bool(const QString& file, const std::string& bytes)> save;
    // Confirms a saved file (the status bar).
    std::function<void(const QString&)> confirm;
    // Goes to the suggested tie point (depth, median age there) in the "Tie points" mode.
    std::function<void(double depth, double age)> goToSuggestion;
};

// The options as typed: a field that cannot be read throws InputError
// naming it, and nothing runs.
struct PosteriorChoice {
    int32_t samples = 1000;      // M, paths drawn per sub-model
    uint64_t seed = 1;
    int32_t drawn = 20;          // K, paths drawn on the charts (at most M)
    bool allSubModels = false;
};

class PosteriorDialog : public QDialog {
    Q_OBJECT
public:
    // `snapshot` is the model with the settings of each sub-model as a run
    // of it takes them; `current` its current sub-model (from 1).
    PosteriorDialog(QWidget* parent, ModelSnapshot snapshot, int32_t current, const QString& unit,
                    PosteriorDialogHooks hooks);

    // Reads the fields and starts the posterior; a field that cannot be
    // read is shown (in the summary line, naming the field) and nothing runs.
    void Start();
    bool Running() const { return job_.Running(); }
    PosteriorChoice Choice() const;  // throws InputError

    // The last posterior that finished with at least one sub-model sampled
    // (not cancelled, not refused); null before.
    bool HasResult() const { return finished_; }
    std::shared_ptr<const posterior::PosteriorModel> Model() const { return finished_ ? result_ : nullptr; }
    // The paths to draw of that posterior (K as it was run).
    int32_t DrawnPaths() const { return drawn_; }
    // The last run finished with a new result (not cancelled, not refused).
    bool LastRunDone() const { return lastRunDone_; }
    // Why the last run gave no new result ("Cancelled: ..."); empty when it did.
    QString LastRunProblem() const;

    void SaveIntervals();
    void SaveEnsemble();
    // The data axis's unit, for the depths the summary names.
    void SetDepthUnit(const QString& unit) { depthUnit_ = unit; }
    // "Go to suggested tie point".
    void GoToSuggestion();
    // A line under the summary of the result drawn (what the charts show of it).
    void AddNote(const QString& line);

    QComboBox* Scope;
    QLineEdit *Samples, *Seed, *Paths;
    QProgressBar* Progress;
    QLabel* Summary;
    QPushButton *RunButton, *CancelButton, *CloseButton;
    QPushButton *SaveIntervalsButton, *SaveEnsembleButton, *GoToSuggestionButton;

signals:
    // A run has started.
    void Started();
    // A posterior has ended: finished (HasResult) or cancelled or refused.
    void Done();

protected:
    // Closing while the posterior runs cancels it and closes once it has ended.
    void reject() override;

private:
    void ShowResult(const QString& error);
    void SetSavesEnabled(bool enabled);
    void SetFieldsEnabled(bool enabled);

    std::shared_ptr<const ModelSnapshot> snapshot_;
    int32_t current_ = 1;
    QString unit_;
    QString depthUnit_;
    PosteriorDialogHooks hooks_;
    std::shared_ptr<posterior::PosteriorModel> result_;   // the last finished one
    std::shared_ptr<posterior::PosteriorModel> pending_;  // the one under way
    int32_t drawn_ = 0, pendingDrawn_ = 0;
    bool finished_ = false;
    bool lastRunDone_ = false;
    JobCancelClose* cancelClose_ = nullptr;  // a child of the dialog
    BackgroundJob job_;  // last: ends (and waits for its thread) before the rest goes
};

// The summary of a finished posterior as the command line prints it, one
// line each: hyperparameters, calibration, mean 95 % width, suggested tie
// point.
// `unit` the target axis's, `depthUnit` the data axis's (left out when empty).
QString PosteriorSummary(const posterior::PosteriorModel& model, const QString& unit, long double interval,
                         const QString& depthUnit = QString());

}  // namespace lumbo
