#pragma once
// Independent pieces of a posterior (one lattice under one set of
// hyperparameters, one interval's paths) on worker threads, while the
// calling thread keeps reporting progress.
#include <cstdint>
#include <functional>

namespace lumbo::posterior {

// Runs job(0) ... job(count - 1), each once, on up to `workers` threads
// started through StartWorkers, and calls tick() on the calling thread about
// every 50 ms until all have finished (and once at the end). With no thread
// started the calling thread runs the jobs itself, ticking between them. An
// exception thrown by a job is rethrown once every job has ended.
void RunJobsTicking(int32_t count, int32_t workers, const std::function<void(int32_t)>& job,
                    const std::function<void()>& tick);

}  // namespace lumbo::posterior
