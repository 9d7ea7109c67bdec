#pragma once
// Progress of a posterior job counted in the work it does (cells times run
// lengths of every pass), reported on the calling thread as parts per
// thousand of what was planned, and the job's cancellation.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace lumbo::posterior {

// Called on the thread that started the job with the parts done and the
// parts in all; returning false cancels the job.
using PosteriorProgress = std::function<bool(int32_t done, int32_t total)>;

class ProgressMeter {
public:
    ProgressMeter(PosteriorProgress progress, double plannedWork)
        : progress_(std::move(progress)), planned_(plannedWork > 0 ? plannedWork : 1) {}

    // Any thread: work done.
    void Add(double work) { done_.fetch_add(static_cast<int64_t>(work), std::memory_order_relaxed); }
    // Any thread: false once the job was cancelled.
    bool KeepGoing() const { return !cancelled_.load(std::memory_order_relaxed); }
    // The calling thread: reports at most every 50 ms (always when `now`).
    void Report(bool now = false);
    // More work than planned turned up.
    void Plan(double more) { planned_ += more; }
    bool Cancelled() const { return cancelled_.load(); }

private:
    PosteriorProgress progress_;
    double planned_;
    std::atomic<int64_t> done_{0};
    std::atomic<bool> cancelled_{false};
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace lumbo::posterior
