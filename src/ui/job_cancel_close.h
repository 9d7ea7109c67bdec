#pragma once
// Cancel and Close of a dialog whose work runs as a BackgroundJob (the
// leave-one-out check, the settings sweep), in one place: Cancel asks the
// job to start no further part and says so (the parts under way finish
// first); Close is offered once the job has ended; closing the dialog (Esc,
// the frame's button) while the job runs cancels it, and the dialog closes
// once the job has ended.
#include <QObject>
#include <QString>
#include <functional>

class QDialog;
class QPushButton;

namespace lumbo {

class BackgroundJob;

class JobCancelClose : public QObject {
    Q_OBJECT
public:
    // `cancelling` shows that Cancel was pressed and what happens meanwhile.
    JobCancelClose(QDialog& dialog, BackgroundJob& job, QPushButton* cancel, QPushButton* close,
                   std::function<void()> cancelling);

    // The job has started: Cancel on, Close off.
    void Started();
    // The job has ended: Cancel off, Close on. Returns true when the dialog
    // was asked to close meanwhile: the caller closes it.
    bool Ended();
    // For the dialog's reject(): true while the job runs (it is cancelled,
    // and Ended says when to close); false when the dialog may close now.
    bool DeferClose();

private:
    BackgroundJob& job_;
    QPushButton* cancel_;
    QPushButton* close_;
    bool closeWhenEnded_ = false;
};

}  // namespace lumbo
