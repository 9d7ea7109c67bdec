/*
 * Tests RunJobs, which runs a count of indexed jobs on a number of workers, reports progress
 * through a callback, and returns a JobsReport. They check that each job runs exactly once
 * whatever thread limit is set, and that an exception from a job reaches the caller. They also
 * check that HoldRunMemory, under a ScopedMemoryGuardSeam budget, caps how many jobs run at once.
 * Cancellation through the progress callback is tested too, and after each run every byte the jobs
 * held must be released.
 */
#include "quality/parallel_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "align/row_relay.h"
#include "core/errors.h"
#include "core/job_memory.h"
#include "core/memory_guard.h"

namespace lumbo {
namespace {

// Restores thread creation however a test ends.
struct ThreadsRefusedAfter {
    // RefuseWorkerThreadsAfter returns the limit it replaces. The destructor puts that limit back,
    // so a failed assertion does not leave threads refused for later tests.
    explicit ThreadsRefusedAfter(int32_t allowed) : previous(RefuseWorkerThreadsAfter(allowed)) {}
    ~ThreadsRefusedAfter() { RefuseWorkerThreadsAfter(previous); }
    int32_t previous;
};

TEST(ParallelJobs, EveryJobRunsOnceWhateverThreadsTheSystemGives) {
    for (const int32_t allowed : {-1, 0, 1}) {
        ThreadsRefusedAfter refusal(allowed);
        // One atomic counter per job, so a job that is skipped or run twice shows up as a count
        // other than 1.
        std::vector<std::atomic<int>> runs(40);
        int32_t reported = 0;
        const bool finished = RunJobs(40, 4, [&](int32_t k) { ++runs[k]; },
                                      [&](int32_t done, int32_t) {
                                          reported = done;
                                          return true;
                                      })
                                  .finished;
        EXPECT_TRUE(finished) << "threads allowed: " << allowed;
        EXPECT_EQ(reported, 40) << "threads allowed: " << allowed;
        for (const auto& r : runs) EXPECT_EQ(r.load(), 1) << "threads allowed: " << allowed;
    }
}

TEST(ParallelJobs, AJobsErrorReachesTheCallerAfterTheWorkersEnd) {
    EXPECT_THROW(RunJobs(10, 2,
                         [](int32_t k) {
                             // Only job 3 throws. RunJobs must still let the other workers end
                             // before rethrowing the exception to the caller.
                             if (k == 3) throw std::runtime_error("job 3");
                         },
                         {}),
                 std::runtime_error);
}

// The jobs' alignments share one budget: 100 MB here. Each job holds its
// share while it "runs" (a short sleep), and the most running at once is
// what fits.
TEST(ParallelJobs, BigAlignmentsRunFewerAtOnce) {
    ScopedMemoryGuardSeam seam(MemoryGuardSeam{100000000, {}});
    const struct {
        long double bytes;
        int32_t fit;
    } cases[] = {{60e6L, 1}, {30e6L, 3}, {5e6L, 4}};
    for (const auto& c : cases) {
        std::atomic<int32_t> running{0}, most{0};
        const JobsReport report = RunJobs(12, 4,
                                          [&](int32_t) {
                                              HoldRunMemory(c.bytes, "a test run", "");
                                              const int32_t now = ++running;
                                              // On failure compare_exchange_weak reloads seen, so
                                              // the loop raises most to now unless another job has
                                              // already stored a value at least as high.
                                              for (int32_t seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
                                              }
                                              // The sleep keeps jobs overlapping, so the count of
                                              // jobs running at once reflects what the memory
                                              // budget allows.
                                              std::this_thread::sleep_for(std::chrono::milliseconds(15));
                                              --running;
                                          },
                                          {});
        EXPECT_TRUE(report.finished);
        EXPECT_LE(most.load(), c.fit) << c.bytes;
        EXPECT_LE(report.mostAtOnce, c.fit) << c.bytes;
        EXPECT_EQ(report.workers, 4);
        // Only when fewer jobs fit than there are workers must the report say it waited, and its
        // description names the cap.
        if (c.fit < 4) {
            EXPECT_TRUE(report.waitedForMemory) << c.bytes;
            EXPECT_EQ(report.Describe(),
                      "on 4 workers (at most " + std::to_string(report.mostAtOnce) + " at once for memory)");
        }
    }
    EXPECT_EQ(MemoryHeldByJobs(), 0);
    // An alignment that cannot fit even alone is refused, as a single run is.
    EXPECT_THROW(RunJobs(2, 2, [](int32_t) { HoldRunMemory(150e6L, "a test run", ""); }, {}), LumboError);
}

// Cancelling stops the jobs that wait for memory as well as those not begun.
TEST(ParallelJobs, JobsWaitingForMemoryGiveUpWhenCancelled) {
    // At 80 MB of a 100 MB budget only one job fits at a time, so the others wait on memory while
    // the callback asks to stop.
    ScopedMemoryGuardSeam seam(MemoryGuardSeam{100000000, {}});
    std::atomic<int32_t> ran{0};
    const JobsReport report = RunJobs(8, 4,
                                      [&](int32_t) {
                                          HoldRunMemory(80e6L, "a test run", "");
                                          std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                          ++ran;
                                      },
                                      [](int32_t, int32_t) { return false; });
    EXPECT_FALSE(report.finished);
    // Cancelling on the first progress report means not all 8 jobs run, and held memory is still
    // released.
    EXPECT_LT(ran.load(), 8);
    EXPECT_EQ(MemoryHeldByJobs(), 0);
}

}  // namespace
}  // namespace lumbo
