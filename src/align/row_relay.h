#pragma once
// Runs the rows of a long stage on worker threads while the calling thread
// keeps the row events going: it calls startRow for each row before any
// worker may touch it, endRow once the row and every row before it are done,
// and stops handing out rows as soon as startRow asks to stop. The rows
// already handed out are finished, so a stopped stage leaves exactly the rows
// before the refused one computed, as if it had run row by row.
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "align/row_events.h"

namespace lumbo {

struct RowChunk {
    int32_t index;   // 0, 1, 2 ... in row order
    int32_t begin;   // first row
    int32_t end;     // one past the last row
    int32_t worker;  // 0 ... workers - 1, for per-thread scratch
};

// Threads a stage may use: what the machine offers, at least 1, or the
// limit the calling thread has set.
int32_t WorkerCount();

// While it lives, the stages started from this thread use at most `workers`
// threads: a caller that already runs one alignment per core keeps each
// alignment's stages from competing for the same cores. The results are the
// same bits whatever the number of workers.
class WorkerLimit {
public:
    explicit WorkerLimit(int32_t workers);
    ~WorkerLimit();
    WorkerLimit(const WorkerLimit&) = delete;
    WorkerLimit& operator=(const WorkerLimit&) = delete;

private:
    int32_t previous_;
};

// Starts up to `count` threads, thread w running body(w), and returns those
// that started, for the caller to join. Every worker thread of the engine is
// started here. When the system refuses a thread (no resources left) the
// threads already started are kept and no more are tried: the caller
// finishes its work with those, or on its own thread when there are none.
std::vector<std::thread> StartWorkers(int32_t count, const std::function<void(int32_t)>& body);

// For tests: from now on the system is taken to refuse every worker thread
// after the first `allowed` ones StartWorkers starts; a negative value ends
// the refusal. Returns the previous setting.
int32_t RefuseWorkerThreadsAfter(int32_t allowed);

// Rows [first, last) in chunks of chunkRows consecutive rows (the last chunk
// handed out may be shorter), given to the workers in row order. work must be
// safe to call concurrently on different chunks; it may wait for an earlier
// chunk, which is always already handed out. Returns false when startRow
// asked to stop; every row released before then has been computed and has
// had its endRow. The calling thread does all event calls; every worker is
// joined before this returns. With fewer threads than asked for (the system
// refused some) the rows go to those that started; with none, the calling
// thread computes the chunks itself, in order, between the row events.
bool RelayRows(int32_t first, int32_t last, int32_t chunkRows, int32_t workers,
               const std::function<void(const RowChunk&)>& work, const RowEvents& events);

}  // namespace lumbo
