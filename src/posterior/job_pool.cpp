/*
 * Workers claim job indices from a shared atomic counter. The calling thread waits on a condition
 * variable with a 50 ms timeout and calls tick between waits. The first exception is kept and
 * rethrown after every thread has joined.
 */
#include "posterior/job_pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "align/row_relay.h"

namespace lumbo::posterior {

void RunJobsTicking(int32_t count, int32_t workers, const std::function<void(int32_t)>& job,
                    const std::function<void()>& tick) {
    std::atomic<int32_t> next{0};
    std::mutex mutex;
    std::condition_variable done;
    int32_t finished = 0;
    std::exception_ptr error;
    const auto work = [&](int32_t) {
        // Each next++ claims one index, so no job runs twice; a worker stops once the counter
        // reaches count.
        for (int32_t k = next++; k < count; k = next++) {
            std::exception_ptr e;
            try {
                job(k);
            } catch (...) {
                e = std::current_exception();
            }
            // finished is counted under the lock even for a job that threw, so the waiting loop
            // still ends.
            std::lock_guard<std::mutex> lock(mutex);
            if (e && !error) error = e;
            ++finished;
            done.notify_one();
        }
    };
    std::vector<std::thread> threads = StartWorkers(std::min(workers, count), work);
    if (threads.empty()) {
        for (int32_t k = next++; k < count; k = next++) {
            try {
                job(k);
            } catch (...) {
                if (!error) error = std::current_exception();
            }
            if (tick) tick();
        }
    } else {
        std::unique_lock<std::mutex> lock(mutex);
        while (finished < count) {
            done.wait_for(lock, std::chrono::milliseconds(50));
            // tick runs unlocked so that workers can record finished jobs meanwhile.
            lock.unlock();
            if (tick) tick();
            lock.lock();
        }
    }
    for (std::thread& t : threads) t.join();
    // This final tick comes after every job has ended.
    if (tick) tick();
    if (error) std::rethrow_exception(error);
}

}  // namespace lumbo::posterior
