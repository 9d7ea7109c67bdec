/*
 * Keeps a dialog's Cancel and Close buttons in step with its BackgroundJob, and holds a close
 * requested mid-job in closeWhenEnded_ until the job ends.
 */
#include "ui/job_cancel_close.h"

#include <QDialog>
#include <QPushButton>

#include "ui/background_job.h"

namespace lumbo {

JobCancelClose::JobCancelClose(QDialog& dialog, BackgroundJob& job, QPushButton* cancel, QPushButton* close,
                               std::function<void()> cancelling)
    : QObject(&dialog), job_(job), cancel_(cancel), close_(close) {
    // Cancel stays off until Started, since there is no job to cancel yet.
    cancel_->setEnabled(false);
    connect(cancel_, &QPushButton::clicked, this, [this, cancelling = std::move(cancelling)] {
        job_.Cancel();
        // Cancel is disabled once pressed so the job is cancelled once; the cancelling callback is
        // optional.
        cancel_->setEnabled(false);
        if (cancelling) cancelling();
    });
    connect(close_, &QPushButton::clicked, &dialog, &QDialog::accept);
}

void JobCancelClose::Started() {
    cancel_->setEnabled(true);
    close_->setEnabled(false);
}

bool JobCancelClose::Ended() {
    cancel_->setEnabled(false);
    close_->setEnabled(true);
    const bool close = closeWhenEnded_;
    // The flag is reset so the next job's end does not close the dialog too.
    closeWhenEnded_ = false;
    return close;
}

bool JobCancelClose::DeferClose() {
    if (!job_.Running()) return false;
    job_.Cancel();
    closeWhenEnded_ = true;
    cancel_->setEnabled(false);
    return true;
}

}  // namespace lumbo
