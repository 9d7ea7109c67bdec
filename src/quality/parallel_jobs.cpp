/*
 * Runs a batch of indexed jobs on worker threads. The threads take the next index from a counter
 * under a mutex, while the calling thread waits on a condition variable and reports progress. Each
 * job runs inside a JobMemoryScope that shares one memory budget, and each worker caps its inner
 * stages at cores divided by workers. The first exception stops new jobs and is rethrown after all
 * threads join, and a progress callback returning false cancels the jobs not yet started.
 */
#include "quality/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "align/row_relay.h"
#include "core/job_memory.h"

namespace lumbo {

int32_t JobWorkers(int32_t requested) {
    if (requested > 0) return requested;
    const unsigned n = std::thread::hardware_concurrency();
    // A zero from hardware_concurrency is taken as one core; otherwise the count is capped at 64.
    return n == 0 ? 1 : static_cast<int32_t>(std::min(n, 64u));
}

std::string JobsReport::Describe() const {
    std::string text = "on " + std::to_string(workers) + (workers == 1 ? " worker" : " workers");
    // The memory note appears only when some job waited and fewer jobs than workers ever ran at
    // once.
    if (waitedForMemory && mostAtOnce < workers) {
        text += " (at most " + std::to_string(mostAtOnce) + " at once for memory)";
    }
    return text;
}

JobsReport RunJobs(int32_t count, int32_t workers, const std::function<void(int32_t)>& job, const Progress& progress) {
    JobsReport report;
    if (count <= 0) return report;
    // Clamping to 1..count means no thread is started without a job.
    workers = std::clamp(workers, 1, count);
    const int32_t cores = JobWorkers(0);
    // Eight cores and three workers give each job two stage workers, and never fewer than one.
    const int32_t stageWorkers = std::max(1, cores / workers);

    JobMemoryStats memory;
    std::atomic<bool> cancelFlag{false};
    std::atomic<int32_t> gaveUp{0};
    std::mutex mutex;
    std::condition_variable changed;
    int32_t next = 0, done = 0;
    bool cancelled = false;
    std::exception_ptr error;

    // One job with its share of the memory budget; false when it gave up
    // waiting for memory because the batch was cancelled.
    const auto runOne = [&](int32_t index) {
        try {
            JobMemoryScope scope(memory, cancelFlag);
            job(index);
        } catch (const JobCancelled&) {
            // A job that gave up waiting for memory after a cancel is counted, which keeps
            // finished false.
            ++gaveUp;
        }
    };
    const auto finish = [&] {
        report.mostAtOnce = memory.mostAtOnce;
        report.waitedForMemory = memory.waited > 0;
        return report;
    };

    auto worker = [&] {
        WorkerLimit limit(stageWorkers);
        for (;;) {
            int32_t index;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Workers stop taking indices after a cancel or an error, or once every index is
                // handed out.
                if (cancelled || error || next >= count) return;
                index = next++;
            }
            try {
                runOne(index);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!error) error = std::current_exception();
                // Raising cancelFlag lets jobs still waiting for memory give up.
                cancelFlag = true;
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                // done also counts failed jobs, so the waiting loop below sees every job end.
                ++done;
            }
            changed.notify_all();
        }
    };

    auto runHere = [&] {
        WorkerLimit limit(stageWorkers);
        report.workers = 1;
        for (int32_t index = 0; index < count; ++index) {
            runOne(index);
            if (progress && !progress(index + 1, count)) {
                // On the single-thread path, finished is true only when the cancel came after the
                // last job.
                report.finished = index + 1 == count;
                return finish();
            }
        }
        return finish();
    };
    if (workers == 1) return runHere();

    // When the system refuses threads, the ones that started share the jobs;
    // with none, they all run here.
    std::vector<std::thread> threads = StartWorkers(workers, [&](int32_t) { worker(); });
    if (threads.empty()) return runHere();
    report.workers = static_cast<int32_t>(threads.size());
    int32_t reported = 0;
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return done > reported || done == count || error; });
            if (error) break;
            while (reported < done) {
                ++reported;
                if (progress && !cancelled) {
                    // Progress runs without the lock, so workers keep taking indices and counting
                    // done meanwhile.
                    lock.unlock();
                    const bool goOn = progress(reported, count);
                    lock.lock();
                    if (!goOn) {
                        cancelled = true;
                        cancelFlag = true;
                    }
                }
            }
            // After a cancel, next stops growing, so the loop waits until every started job has
            // ended (done == next).
            if (done == count || (cancelled && done == next)) break;
        }
    }
    for (std::thread& t : threads) t.join();
    if (error) std::rethrow_exception(error);
    // A job that gave up for memory leaves the batch unfinished even though done reached count.
    report.finished = done == count && gaveUp == 0;
    return finish();
}

}  // namespace lumbo
