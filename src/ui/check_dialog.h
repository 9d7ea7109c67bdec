#pragma once
// "Check settings...": the leave-one-out check of one set of settings, run
// off the interface thread. Each interior tie point is dropped in turn, the
// merged interval aligned with the settings and the age it gives at the
// dropped tie point's depth compared with the tie point's age, and linear
// interpolation between the neighbours judged on the same folds. The dialog
// names the settings, shows the progress with Cancel, then the table of the
// folds (the columns of "lumbo-cli check") and its closing line.
#include <QDialog>
#include <QString>
#include <memory>

#include "quality/settings_overrides.h"
#include "quality/leave_one_out.h"
#include "quality/model_snapshot.h"
#include "ui/background_job.h"
#include "ui/job_cancel_close.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace lumbo {

class CheckDialog : public QDialog {
    Q_OBJECT
public:
    // `settingsText` names the settings for the user; `unit` is the time axis'.
    CheckDialog(QWidget* parent, ModelSnapshot snapshot, const SettingsOverrides& settings, const QString& settingsText,
                const QString& unit);

    // Starts the check (once).
    void Start();
    bool Running() const { return job_.Running(); }
    // The check as it ended; empty until then.
    const LeaveOneOut& Result() const { return *result_; }
    // The closing line ("Leave-one-out: Lumbo RMS ..."), or why there is none.
    QString Closing() const;

    QLabel* Settings;
    QProgressBar* Progress;
    QTableWidget* Table;
    QLabel* Summary;
    QPushButton *CancelButton, *CloseButton;

signals:
    void Done();

protected:
    // Closing while the check runs cancels it and closes once it has ended.
    void reject() override;

private:
    void ShowResult(const QString& error);

    std::shared_ptr<const ModelSnapshot> snapshot_;
    SettingsOverrides settings_;
    QString unit_;
    std::shared_ptr<LeaveOneOut> result_;
    int32_t folds_ = 0;
    JobCancelClose* cancelClose_ = nullptr;  // a child of the dialog
    BackgroundJob job_;  // last: ends (and waits for its thread) before the rest goes
};

}  // namespace lumbo
