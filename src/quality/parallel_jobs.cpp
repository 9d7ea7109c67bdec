#include "quality/parallel_jobs.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "align/row_relay.h"

namespace lumbo {

int32_t JobWorkers(int32_t requested) {
    if (requested > 0) return requested;
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int32_t>(std::min(n, 64u));
}

bool RunJobs(int32_t count, int32_t workers, const std::function<void(int32_t)>& job, const Progress& progress) {
    if (count <= 0) return true;
    workers = std::clamp(workers, 1, count);
    const int32_t cores = JobWorkers(0);
    const int32_t stageWorkers = std::max(1, cores / workers);

    std::mutex mutex;
    std::condition_variable changed;
    int32_t next = 0, done = 0;
    bool cancelled = false;
    std::exception_ptr error;

    auto worker = [&] {
        WorkerLimit limit(stageWorkers);
        for (;;) {
            int32_t index;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (cancelled || error || next >= count) return;
                index = next++;
            }
            try {
                job(index);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!error) error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                ++done;
            }
            changed.notify_all();
        }
    };

    auto runHere = [&] {
        WorkerLimit limit(stageWorkers);
        for (int32_t index = 0; index < count; ++index) {
            job(index);
            if (progress && !progress(index + 1, count)) return index + 1 == count;
        }
        return true;
    };
    if (workers == 1) return runHere();

    // When the system refuses threads, the ones that started share the jobs;
    // with none, they all run here.
    std::vector<std::thread> threads = StartWorkers(workers, [&](int32_t) { worker(); });
    if (threads.empty()) return runHere();
    int32_t reported = 0;
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return done > reported || done == count || error; });
            if (error) break;
            while (reported < done) {
                ++reported;
                if (progress && !cancelled) {
                    lock.unlock();
                    const bool goOn = progress(reported, count);
                    lock.lock();
                    if (!goOn) cancelled = true;
                }
            }
            if (done == count || (cancelled && done == next)) break;
        }
    }
    for (std::thread& t : threads) t.join();
    if (error) std::rethrow_exception(error);
    return done == count;
}

}  // namespace lumbo
