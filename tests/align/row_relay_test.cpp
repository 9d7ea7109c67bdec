// The relay that runs a stage's rows on workers: what the window sees of it
// (row events, on its own thread) and what a stop leaves.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "align/row_relay.h"

namespace lumbo {
namespace {

// The system refuses worker threads after the first `allowed` for as long
// as this lives.
class ThreadsRefused {
public:
    explicit ThreadsRefused(int32_t allowed) : previous_(RefuseWorkerThreadsAfter(allowed)) {}
    ~ThreadsRefused() { RefuseWorkerThreadsAfter(previous_); }

private:
    int32_t previous_;
};

TEST(RowRelay, EventsOnTheCallingThreadAndEveryReleasedRowDoneOnce) {
    struct Case {
        int32_t first, last, chunkRows, workers, stopAt;  // stopAt: startRow calls answered yes
    } cases[] = {
        {0, 1000, 7, 2, 1 << 30}, {1, 1000, 64, 3, 1 << 30}, {0, 5, 100, 2, 1 << 30}, {0, 1000, 7, 2, 0},
        {0, 1000, 7, 2, 1},       {0, 1000, 64, 2, 500},     {3, 4, 1, 1, 1 << 30}, {0, 0, 8, 2, 1 << 30},
    };
    const std::thread::id caller = std::this_thread::get_id();
    // Every worker, one of them (the system refused the rest), or none.
    for (const int32_t allowed : {-1, 1, 0}) {
    SCOPED_TRACE("worker threads allowed: " + std::to_string(allowed));
    ThreadsRefused refusal(allowed);
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> done(c.last > 0 ? c.last : 1);
        for (auto& d : done) d = 0;
        int starts = 0, ends = 0;
        bool offThread = false;
        RowEvents events;
        events.startRow = [&] {
            offThread |= std::this_thread::get_id() != caller;
            return starts++ < c.stopAt;
        };
        events.endRow = [&] {
            offThread |= std::this_thread::get_id() != caller;
            // A row ends only once it is computed.
            EXPECT_EQ(done[c.first + ends].load(), 1);
            ++ends;
        };
        const bool finished = RelayRows(
            c.first, c.last, c.chunkRows, c.workers,
            [&](const RowChunk& chunk) {
                EXPECT_LT(chunk.worker, c.workers);
                EXPECT_LE(chunk.end - chunk.begin, c.chunkRows);
                for (int32_t r = chunk.begin; r < chunk.end; ++r) done[r]++;
            },
            events);
        const int32_t rows = c.last > c.first ? c.last - c.first : 0;
        const int32_t released = std::min(rows, c.stopAt);
        EXPECT_EQ(finished, c.stopAt >= rows);
        EXPECT_FALSE(offThread);
        EXPECT_EQ(starts, finished ? rows : released + 1);
        EXPECT_EQ(ends, released);
        for (int32_t r = 0; r < c.last; ++r) {
            EXPECT_EQ(done[r].load(), r >= c.first && r < c.first + released ? 1 : 0) << "row " << r;
        }
    }
    }
}

TEST(RowRelay, StartWorkersKeepsTheThreadsStartedBeforeARefusal) {
    ThreadsRefused refusal(2);
    std::atomic<int> ran{0};
    std::vector<std::thread> threads = StartWorkers(5, [&](int32_t) { ++ran; });
    EXPECT_EQ(threads.size(), 2u);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(ran.load(), 2);
    EXPECT_TRUE(StartWorkers(3, [](int32_t) {}).empty());
}

TEST(RowRelay, AWorkersFailureReachesTheCaller) {
    RowEvents events;
    EXPECT_THROW(RelayRows(
                     0, 100, 10, 2,
                     [](const RowChunk& chunk) {
                         if (chunk.index == 3) throw std::runtime_error("out of memory");
                     },
                     events),
                 std::runtime_error);
}

}  // namespace
}  // namespace lumbo
