#pragma once
// Independent jobs (alignments of copies of one model) on worker threads,
// sharing one memory budget.
#include <cstdint>
#include <functional>
#include <string>

#include "quality/model_snapshot.h"

namespace lumbo {

// Threads to use for jobs: `requested` when above 0, otherwise every core.
int32_t JobWorkers(int32_t requested);

// How a batch of jobs ran.
struct JobsReport {
    bool finished = true;          // every job ran; false when cancelled
    int32_t workers = 1;           // threads the jobs ran on
    int32_t mostAtOnce = 0;        // the most alignments that held memory at once
    bool waitedForMemory = false;  // an alignment waited for memory the others held

    // "on 2 workers", "on 4 workers (at most 2 at once for memory)".
    std::string Describe() const;
};

// Runs job(0) ... job(count - 1), each exactly once, on up to `workers`
// threads (the calling thread only with one). Each worker keeps the stages
// of its alignments to its share of the cores, so the machine is not
// oversubscribed, and its alignments hold their memory from the process's
// budget (core/job_memory.h): when they are big, fewer run at once. progress
// (may be empty) is called on the calling thread after every finished job;
// when it returns false no further job is started, and a job waiting for
// memory gives up. An exception thrown by a job is rethrown here once every
// worker has ended.
JobsReport RunJobs(int32_t count, int32_t workers, const std::function<void(int32_t)>& job, const Progress& progress);

}  // namespace lumbo
