#pragma once
// A long engine job (the leave-one-out check, a settings sweep) on a thread
// of its own, so that the windows go on repainting and answering while it
// runs. The job works on its own copy of the model; what it reports reaches
// the interface thread as signals: its progress after every part, and its end
// with the error that ended it, if any. Cancel asks it to start no further
// part; the parts under way finish first.
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

#include "quality/model_snapshot.h"

namespace lumbo {

class BackgroundJob : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(const Progress& progress)>;

    explicit BackgroundJob(QObject* parent = nullptr) : QObject(parent) {}
    // Cancels a job still running and waits for it.
    ~BackgroundJob() override;

    // Starts the work on its thread; false when a job is still running.
    bool Start(Work work);
    void Cancel() { cancel_ = true; }
    bool Running() const { return running_; }
    bool CancelRequested() const { return cancel_; }

signals:
    void Progressed(int done, int total);
    // The work has returned (empty error) or thrown (its message); the thread
    // has ended.
    void Finished(const QString& error);

private:
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    bool running_ = false;
};

}  // namespace lumbo
