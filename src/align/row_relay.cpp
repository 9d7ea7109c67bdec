/*
 * Hands a range of rows to worker threads in chunks while the calling thread alone makes every row
 * event call. The caller agrees to rows through startRow and publishes them in Relay.released.
 * Workers take chunks in order from nextBegin under the mutex and mark them done, and the caller
 * calls endRow for the longest prefix of done chunks. Rows are released at most a lookahead past
 * the ended ones, so a refused startRow ends the stage once the chunks already handed out finish.
 * A per-thread worker limit and a test-only refusal counter shape how many threads StartWorkers
 * gets.
 */
#include "align/row_relay.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace lumbo {

namespace {
// Each thread has its own limit, read by WorkerCount on that thread.
thread_local int32_t workerLimit = 0;  // 0: no limit
}  // namespace

int32_t WorkerCount() {
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may report 0, which counts as 1; any count is capped at 64.
    const int32_t offered = n == 0 ? 1 : static_cast<int32_t>(std::min(n, 64u));
    return workerLimit > 0 ? std::min(offered, workerLimit) : offered;
}

// Saves the limit in force and restores it on destruction, so nested limits unwind in reverse
// order. A count below 1 sets a limit of 1.
WorkerLimit::WorkerLimit(int32_t workers) : previous_(workerLimit) { workerLimit = std::max(workers, 1); }
WorkerLimit::~WorkerLimit() { workerLimit = previous_; }

namespace {

// Threads still allowed while tests make the system refuse them; negative
// when nothing is refused.
std::atomic<int32_t> threadsAllowed{-1};

std::thread StartThread(const std::function<void(int32_t)>& body, int32_t w) {
    int32_t allowed = threadsAllowed.load();
    // A failed compare_exchange_weak reloads allowed, so the loop retries with the fresh count and
    // two threads cannot both take the last one.
    while (allowed >= 0) {
        if (allowed == 0) throw std::system_error(EAGAIN, std::generic_category(), "thread refused");
        if (threadsAllowed.compare_exchange_weak(allowed, allowed - 1)) break;
    }
    return std::thread(body, w);
}

}  // namespace

std::vector<std::thread> StartWorkers(int32_t count, const std::function<void(int32_t)>& body) {
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t w = 0; w < count; ++w) {
        try {
            threads.push_back(StartThread(body, w));
        } catch (const std::system_error&) {
            break;
        }
    }
    return threads;
}

int32_t RefuseWorkerThreadsAfter(int32_t allowed) { return threadsAllowed.exchange(allowed < 0 ? -1 : allowed); }

namespace {

struct Relay {
    std::mutex mutex;
    std::condition_variable toWorkers;  // more rows released, or time to quit
    std::condition_variable toCaller;   // a chunk finished
    int32_t released = 0;               // rows before this one may be computed
    bool final = false;                 // nothing more will be released
    bool quit = false;
    int32_t nextBegin = 0;
    int32_t nextIndex = 0;
    // These are pushed under the mutex together with nextIndex++, so a position in these vectors
    // equals chunk.index.
    std::vector<int32_t> chunkEnd;  // by chunk index
    std::vector<char> chunkDone;
    std::exception_ptr error;
};

void WorkerLoop(Relay& relay, int32_t worker, int32_t last, int32_t chunkRows,
                const std::function<void(const RowChunk&)>& work) {
    for (;;) {
        RowChunk chunk{};
        {
            std::unique_lock<std::mutex> lock(relay.mutex);
            relay.toWorkers.wait(lock, [&] {
                if (relay.quit) return true;
                const int32_t available = relay.released - relay.nextBegin;
                // A worker waits for a full chunk and takes a shorter one only when no more rows
                // will come. With chunkRows 4, released 10 and nextBegin 8, it waits unless the
                // release is final or 10 is last.
                return available >= chunkRows || (available > 0 && (relay.final || relay.released == last));
            });
            const int32_t available = relay.released - relay.nextBegin;
            // The caller sets quit only after every released row has ended, so a quitting worker
            // finds nothing left to take.
            if (available <= 0) return;  // quitting with nothing left
            chunk.index = relay.nextIndex++;
            chunk.begin = relay.nextBegin;
            chunk.end = relay.nextBegin + std::min(available, chunkRows);
            chunk.worker = worker;
            relay.nextBegin = chunk.end;
            relay.chunkEnd.push_back(chunk.end);
            relay.chunkDone.push_back(0);
        }
        try {
            work(chunk);
        } catch (...) {
            std::lock_guard<std::mutex> lock(relay.mutex);
            // Only the first exception is kept. The chunk is still marked done so that rows keep
            // ending, and the error is rethrown after the join.
            if (!relay.error) relay.error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(relay.mutex);
            relay.chunkDone[chunk.index] = 1;
        }
        relay.toCaller.notify_one();
    }
}

// The same rows and events without worker threads: each chunk is released
// row by row, computed here, then ended.
bool RelayOnCaller(int32_t first, int32_t last, int32_t chunkRows, const std::function<void(const RowChunk&)>& work,
                   const RowEvents& events) {
    int32_t index = 0;
    for (int32_t begin = first; begin < last;) {
        const int32_t end = static_cast<int32_t>(std::min<int64_t>(last, static_cast<int64_t>(begin) + chunkRows));
        int32_t released = begin;
        bool stopped = false;
        while (released < end) {
            if (!events.startRow()) {
                stopped = true;
                break;
            }
            ++released;
        }
        // Only rows that startRow agreed to are computed. With chunks of 4, a refusal at the third
        // row computes the first two, ends them, then returns false.
        if (released > begin) {
            work(RowChunk{index++, begin, released, 0});
            for (int32_t r = begin; r < released; ++r) events.endRow();
        }
        if (stopped) return false;
        begin = released;
    }
    return true;
}

}  // namespace

bool RelayRows(int32_t first, int32_t last, int32_t chunkRows, int32_t workers,
               const std::function<void(const RowChunk&)>& work, const RowEvents& events) {
    if (last <= first) return true;
    chunkRows = std::max<int32_t>(chunkRows, 1);
    // Never more workers than chunks, and at least one.
    const int64_t chunks = (static_cast<int64_t>(last) - first + chunkRows - 1) / chunkRows;
    workers = static_cast<int32_t>(std::clamp<int64_t>(workers, 1, chunks));
    // Rows released ahead of the finished ones: enough to keep every worker
    // busy between two visits of the calling thread, few enough that a stop
    // is obeyed after a few chunks' work.
    const int64_t lookahead = static_cast<int64_t>(chunkRows) * (2 * workers + 1);

    Relay relay;
    relay.released = first;
    relay.nextBegin = first;
    std::vector<std::thread> threads = StartWorkers(
        workers, [&](int32_t w) { WorkerLoop(relay, w, last, chunkRows, work); });
    // With no thread started, the chunks run on this thread; the empty vector leaves nothing to
    // join.
    if (threads.empty()) return RelayOnCaller(first, last, chunkRows, work, events);

    int32_t released = first;  // startRow has agreed for every row before this
    int32_t ended = first;     // endRow has been called for every row before this
    size_t finishedChunks = 0;
    bool stopped = false;
    // While the workers hold every released row, the caller still lets the
    // window breathe every few milliseconds.
    constexpr auto kIdleInterval = std::chrono::milliseconds(20);
    auto lastEvents = std::chrono::steady_clock::now();
    for (;;) {
        int32_t finishedUpTo = ended;
        {
            std::lock_guard<std::mutex> lock(relay.mutex);
            while (finishedChunks < relay.chunkDone.size() && relay.chunkDone[finishedChunks]) ++finishedChunks;
            if (finishedChunks > 0) finishedUpTo = relay.chunkEnd[finishedChunks - 1];
        }
        while (ended < finishedUpTo) {
            events.endRow();
            ++ended;
        }
        // After a stop, the loop still waits until every released row has been computed and ended.
        if (ended == last || (stopped && ended == released)) break;

        // For example, chunkRows 8 and 4 workers give a lookahead of 8 * 9 = 72 rows past the last
        // ended row.
        if (!stopped && released < last && released - ended < lookahead) {
            const int32_t target = static_cast<int32_t>(std::min<int64_t>(last, ended + lookahead));
            while (released < target) {
                if (!events.startRow()) {
                    stopped = true;
                    break;
                }
                ++released;
                // Publishing at each chunk boundary, counted from first, lets workers start on
                // full chunks while startRow is still being asked about later rows.
                if ((released - first) % chunkRows == 0) {
                    {
                        std::lock_guard<std::mutex> lock(relay.mutex);
                        relay.released = released;
                    }
                    relay.toWorkers.notify_all();
                }
            }
            {
                std::lock_guard<std::mutex> lock(relay.mutex);
                relay.released = released;
                // final lets workers take the last, possibly short, chunk after a stop or at the
                // end of the range.
                relay.final = stopped || released == last;
            }
            relay.toWorkers.notify_all();
            continue;
        }

        bool progressed;
        {
            std::unique_lock<std::mutex> lock(relay.mutex);
            // Short waits bring the loop back often to release more rows and to check the idle
            // interval.
            progressed = relay.toCaller.wait_for(lock, std::chrono::milliseconds(2), [&] {
                return finishedChunks < relay.chunkDone.size() && relay.chunkDone[finishedChunks];
            });
        }
        const auto now = std::chrono::steady_clock::now();
        if (progressed) {
            lastEvents = now;
        } else if (now - lastEvents >= kIdleInterval) {
            // idle is called only after 20 ms without a finished chunk.
            events.idle();
            lastEvents = now;
        }
    }

    {
        std::lock_guard<std::mutex> lock(relay.mutex);
        relay.quit = true;
    }
    relay.toWorkers.notify_all();
    for (std::thread& t : threads) t.join();
    if (relay.error) std::rethrow_exception(relay.error);
    return !stopped;
}

}  // namespace lumbo
