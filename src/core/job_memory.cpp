/*
 * Shares one process-wide byte budget among alignments running as jobs on different threads. A
 * JobMemoryScope makes itself its thread's current job, nested over any outer one. HoldRunMemory
 * gives back that job's previous share, waits on the shared mutex and condition variable until the
 * new share fits beside the others, and records it. Release, or the end of the scope, returns the
 * share and wakes any waiters. The stats count how many alignments hold a share at once and how
 * many waited.
 */
#include "core/job_memory.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "core/memory_guard.h"

namespace lumbo {
namespace {

struct SharedBudget {
    std::mutex mutex;
    std::condition_variable released;
    long double held = 0;
    int32_t holders = 0;
};

SharedBudget& Shared() {
    // A function-local static is built once, on first use, in a thread-safe way, and every thread
    // gets the same one.
    static SharedBudget budget;
    return budget;
}

thread_local JobMemoryScope* currentJob = nullptr;

void RaiseTo(std::atomic<int32_t>& most, int32_t value) {
    int32_t seen = most.load();
    // On failure compare_exchange_weak reloads seen, so the loop ends once the stored maximum is
    // at least value.
    while (value > seen && !most.compare_exchange_weak(seen, value)) {
    }
}

}  // namespace

JobMemoryScope::JobMemoryScope(JobMemoryStats& stats, const std::atomic<bool>& cancelled)
    : stats_(stats), cancelled_(cancelled), outer_(currentJob) {
    currentJob = this;
}

JobMemoryScope::~JobMemoryScope() {
    Release();
    currentJob = outer_;
}

void JobMemoryScope::Release() {
    if (!holding_) return;
    SharedBudget& shared = Shared();
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.held -= held_;
        shared.holders -= 1;
        if (shared.holders == 0) shared.held = 0;  // no rounding left over
    }
    --stats_.holding;
    holding_ = false;
    held_ = 0;
    shared.released.notify_all();
}

void HoldRunMemory(long double bytes, const std::string& what, const std::string& detail) {
    EnsureMemoryFor(bytes, what, detail);
    JobMemoryScope* job = currentJob;
    if (!job) return;
    // Giving back the job's own previous share first keeps the job from waiting on memory it holds
    // itself.
    job->Release();
    const long double budget = static_cast<long double>(MemoryBudgetBytes());
    SharedBudget& shared = Shared();
    std::unique_lock<std::mutex> lock(shared.mutex);
    bool waited = false;
    // Alone it fits (EnsureMemoryFor): it waits only while others hold shares.
    while (budget > 0 && shared.holders > 0 && shared.held + bytes > budget) {
        if (job->cancelled_) throw JobCancelled();
        waited = true;
        // The 50 ms timeout rechecks cancellation even when no share is released. Example: with a
        // 10 GB budget and 6 GB held, a 5 GB share waits until the others hold 5 GB or less.
        shared.released.wait_for(lock, std::chrono::milliseconds(50));
    }
    shared.held += bytes;
    shared.holders += 1;
    lock.unlock();
    job->held_ = bytes;
    job->holding_ = true;
    if (waited) ++job->stats_.waited;
    RaiseTo(job->stats_.mostAtOnce, ++job->stats_.holding);
}

long double MemoryHeldByJobs() {
    std::lock_guard<std::mutex> lock(Shared().mutex);
    return Shared().held;
}

}  // namespace lumbo
