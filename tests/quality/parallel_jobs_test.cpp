#include "quality/parallel_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "align/row_relay.h"

namespace lumbo {
namespace {

// Restores thread creation however a test ends.
struct ThreadsRefusedAfter {
    explicit ThreadsRefusedAfter(int32_t allowed) : previous(RefuseWorkerThreadsAfter(allowed)) {}
    ~ThreadsRefusedAfter() { RefuseWorkerThreadsAfter(previous); }
    int32_t previous;
};

TEST(ParallelJobs, EveryJobRunsOnceWhateverThreadsTheSystemGives) {
    for (const int32_t allowed : {-1, 0, 1}) {
        ThreadsRefusedAfter refusal(allowed);
        std::vector<std::atomic<int>> runs(40);
        int32_t reported = 0;
        const bool finished = RunJobs(40, 4, [&](int32_t k) { ++runs[k]; },
                                      [&](int32_t done, int32_t) {
                                          reported = done;
                                          return true;
                                      });
        EXPECT_TRUE(finished) << "threads allowed: " << allowed;
        EXPECT_EQ(reported, 40) << "threads allowed: " << allowed;
        for (const auto& r : runs) EXPECT_EQ(r.load(), 1) << "threads allowed: " << allowed;
    }
}

TEST(ParallelJobs, AJobsErrorReachesTheCallerAfterTheWorkersEnd) {
    EXPECT_THROW(RunJobs(10, 2,
                         [](int32_t k) {
                             if (k == 3) throw std::runtime_error("job 3");
                         },
                         {}),
                 std::runtime_error);
}

}  // namespace
}  // namespace lumbo
