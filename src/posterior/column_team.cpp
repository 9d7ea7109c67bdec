/*
 * Runs one piece of work on a fixed team of threads: the caller is member 0, and the helper
 * threads are started once and reused across calls. Run publishes the work, sets a countdown to
 * the number of helpers and bumps a generation counter. Each helper spins briefly and then sleeps
 * until the generation changes. It then runs the work with its member number and the team size,
 * and counts down. Run does its own share, waits for the countdown the same way, and rethrows its
 * own exception first, else the first one a helper stored.
 */
#include "posterior/column_team.h"

#include <emmintrin.h>

#include <algorithm>

#include "align/row_relay.h"

namespace lumbo::posterior {
namespace {

// Pauses before a waiting member goes to sleep: about the time of a short
// column, so that a pass of many short columns does not sleep between them.
constexpr int kSpins = 4000;

}  // namespace

ColumnTeam::ColumnTeam(int32_t members) {
    members = std::max(members, 1);
    // Members 1 ... are the helpers; member 0 is the caller.
    helpers_ = StartWorkers(members - 1, [this](int32_t w) { HelperLoop(w + 1); });
    // The team size is counted from the helpers StartWorkers returned.
    members_ = static_cast<int32_t>(helpers_.size()) + 1;
}

ColumnTeam::~ColumnTeam() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

void ColumnTeam::Finish(std::exception_ptr error) {
    if (error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = error;
    }
    // Only the last helper to finish notifies. It does so under the mutex, so Run cannot miss the
    // wake between checking remaining_ and waiting.
    if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.notify_one();
    }
}

void ColumnTeam::HelperLoop(int32_t member) {
    uint64_t seen = 0;
    for (;;) {
        for (int spin = 0; generation_.load(std::memory_order_acquire) == seen && !quit_.load(); ++spin) {
            if (spin < kSpins) {
                _mm_pause();
                continue;
            }
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return generation_.load(std::memory_order_acquire) != seen || quit_.load(); });
        }
        if (quit_.load()) return;
        seen = generation_.load(std::memory_order_acquire);
        std::exception_ptr error;
        try {
            (*work_)(member, members_);
        } catch (...) {
            error = std::current_exception();
        }
        Finish(error);
    }
}

void ColumnTeam::Run(const Work& work) {
    if (members_ == 1) {
        work(0, 1);
        return;
    }
    work_ = &work;
    // Stored before the generation bump; a helper that sees the new generation through its acquire
    // load also sees this count and work_.
    remaining_.store(members_ - 1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Bumped under the mutex so that a helper checking its wait predicate cannot miss the
        // change and sleep through it.
        generation_.fetch_add(1, std::memory_order_acq_rel);
    }
    wake_.notify_all();
    std::exception_ptr error;
    try {
        work(0, members_);
    } catch (...) {
        error = std::current_exception();
    }
    for (int spin = 0; remaining_.load(std::memory_order_acquire) != 0; ++spin) {
        if (spin < kSpins) {
            _mm_pause();
            continue;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return remaining_.load(std::memory_order_acquire) == 0; });
    }
    work_ = nullptr;
    std::exception_ptr helperError;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        helperError = error_;
        error_ = nullptr;
    }
    if (error) std::rethrow_exception(error);
    if (helperError) std::rethrow_exception(helperError);
}

}  // namespace lumbo::posterior
