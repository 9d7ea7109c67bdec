#pragma once
// One memory budget for the whole process when alignments run side by side
// as jobs (a check's folds, a sweep's settings): each job's alignment holds
// a share of the budget (core/memory_guard.h) while its matrices live, and
// an alignment whose share does not fit beside those held waits until they
// are given back, so that fewer run at once when alignments are big. An
// alignment that cannot fit even alone is refused as before.
#include <atomic>
#include <cstdint>
#include <exception>
#include <string>

namespace lumbo {

// What the jobs of one batch saw of the budget.
struct JobMemoryStats {
    std::atomic<int32_t> holding{0};     // alignments of the batch holding a share now
    std::atomic<int32_t> mostAtOnce{0};  // the most that held a share at once
    std::atomic<int32_t> waited{0};      // alignments that waited for memory
};

// Marks the calling thread as running one job of a batch for its lifetime:
// alignments on it hold their share of the budget (HoldRunMemory) until the
// next alignment of the job or the end of the scope. A job whose batch is
// cancelled while it waits for memory ends with JobCancelled.
class JobMemoryScope {
public:
    JobMemoryScope(JobMemoryStats& stats, const std::atomic<bool>& cancelled);
    ~JobMemoryScope();
    JobMemoryScope(const JobMemoryScope&) = delete;
    JobMemoryScope& operator=(const JobMemoryScope&) = delete;

private:
    friend void HoldRunMemory(long double bytes, const std::string& what, const std::string& detail);
    void Release();

    JobMemoryStats& stats_;
    const std::atomic<bool>& cancelled_;
    long double held_ = 0;
    bool holding_ = false;
    JobMemoryScope* outer_;
};

// Thrown out of a job that was waiting for memory when its batch was
// cancelled.
class JobCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// An alignment about to allocate `bytes` for its matrices and scratch:
// refused (EnsureMemoryFor's LumboError) when they exceed the budget; on a
// job's thread, also waits until they fit beside the shares the other jobs
// hold and then holds them, giving back what the job's previous alignment
// held first. Outside a job it only checks, as a single run always has.
// `what` and `detail` as for EnsureMemoryFor.
void HoldRunMemory(long double bytes, const std::string& what, const std::string& detail);

// Bytes held by the jobs' alignments now (for tests).
long double MemoryHeldByJobs();

}  // namespace lumbo
