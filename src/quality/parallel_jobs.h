#pragma once
// Independent jobs (alignments of copies of one model) on worker threads.
#include <cstdint>
#include <functional>

#include "quality/model_snapshot.h"

namespace lumbo {

// Threads to use for jobs: `requested` when above 0, otherwise every core.
int32_t JobWorkers(int32_t requested);

// Runs job(0) ... job(count - 1), each exactly once, on up to `workers`
// threads (the calling thread only with one). Each worker keeps the stages
// of its alignments to its share of the cores, so the machine is not
// oversubscribed. progress (may be empty) is called on the calling thread
// after every finished job; when it returns false no further job is started.
// Returns false when cancelled. An exception thrown by a job is rethrown
// here once every worker has ended.
bool RunJobs(int32_t count, int32_t workers, const std::function<void(int32_t)>& job, const Progress& progress);

}  // namespace lumbo
