/*
 * Runs one Work function at a time on a std::thread. The work receives a progress callback that
 * queues Progressed onto this object's thread and returns false once Cancel has been called. When
 * the work returns or throws, a queued call joins the thread, clears running_ and emits Finished
 * with the caught message.
 */
#include "ui/background_job.h"

#include <exception>
#include <new>
#include <system_error>

namespace lumbo {

BackgroundJob::~BackgroundJob() {
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
}

bool BackgroundJob::Start(Work work) {
    if (running_) return false;
    // A worker that has ended but has not yet been joined by its queued end call is joined here
    // before thread_ is reused.
    if (thread_.joinable()) thread_.join();
    cancel_ = false;
    running_ = true;
    try {
        thread_ = std::thread([this, work = std::move(work)] {
            QString error;
            try {
                work([this](int32_t done, int32_t total) {
                    QMetaObject::invokeMethod(
                        this, [this, done, total] { emit Progressed(done, total); }, Qt::QueuedConnection);
                    // The work keeps going while this returns true, that is, until Cancel sets the
                    // flag.
                    return !cancel_.load();
                });
            } catch (const std::bad_alloc&) {
                error = "Out of memory";
            } catch (const std::exception& e) {
                error = QString::fromStdString(e.what());
            }
            // Delivered on the interface thread; dropped when the job is gone.
            QMetaObject::invokeMethod(
                this,
                [this, error] {
                    // This runs on the interface thread after the worker has queued it, so the
                    // join only waits for the worker's last few instructions.
                    if (thread_.joinable()) thread_.join();
                    running_ = false;
                    emit Finished(error);
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // The thread could not be created, so no job is running and Running must not report one.
        running_ = false;
        throw;
    }
    return true;
}

}  // namespace lumbo
