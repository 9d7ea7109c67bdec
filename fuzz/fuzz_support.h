#pragma once
// What the fuzzing harnesses share: the input as a file the engine opens by
// name, a View that presses "Stop" after a few rows, and the limits that keep
// every input small in memory and time.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "align/row_relay.h"
#include "core/memory_guard.h"
#include "core/memory_view.h"
#include "core/working_state.h"

namespace lumbo::fuzz {

// Grids and matrices a fuzzed input may ask for: the memory guard users get,
// set low, so that the fuzzer tests logic rather than the machine's memory.
inline constexpr uint64_t kMemoryLimit = 16u << 20;

// Once per process: the memory limit, and every stage on the calling thread
// (the same bits as on workers; no thread started per input).
inline void SetUpHarness() {
    static const bool done = [] {
        LimitMemoryGuard(kMemoryLimit);
        RefuseWorkerThreadsAfter(0);
        return true;
    }();
    (void)done;
}

// The bytes as an anonymous in-memory file, named through /proc/self/fd.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size) : fd_(::memfd_create("lumbo-fuzz", MFD_CLOEXEC)) {
        size_t done = 0;
        while (fd_ >= 0 && done < size) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
    }
    ~MemoryFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool Ok() const { return fd_ >= 0; }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

// Controls in memory; after `budget` event calls of a run it presses "Stop",
// so that a long run of a fuzzed file ends after a few rows.
class FuzzView : public MemoryView {
public:
    explicit FuzzView(WorkingState& state, int budget = 64) : state_(state), budget_(budget) {}
    void ProcessEvents() override {
        if (++events_ > budget_) state_.stopRequested = true;
    }
    void NewRun() { events_ = 0; }

private:
    WorkingState& state_;
    int budget_;
    int events_ = 0;
};

// What every command keeps, whether it completes, is refused or fails: each
// count the length of its arrays, the current sub-model inside the time
// model, one settings record per sub-model and one result row per sample.
inline void CheckInvariants(const WorkingState& s) {
    const auto n = [](int32_t count) { return static_cast<size_t>(count); };
    const bool ok = s.dataValues.size() == n(s.dataCount) && s.dataDepths.size() == n(s.dataCount) &&
                    s.dataAsRead.size() == n(s.dataCount) && s.targetValues.size() == n(s.targetCount) &&
                    s.targetTimes.size() == n(s.targetCount) && s.targetAsRead.size() == n(s.targetCount) &&
                    s.tieDepths.size() == n(s.tiePointCount) && s.tieTimes.size() == n(s.tiePointCount) &&
                    s.gridData.size() == n(s.gridCount) && s.gridDepths.size() == n(s.gridCount) &&
                    s.targetGrid.size() == n(s.targetGridCount) && s.targetGridTimes.size() == n(s.targetGridCount) &&
                    s.currentSubModel >= 1 && s.currentSubModel <= s.tiePointCount - 1 &&
                    s.subModelSettings.size() == n(s.tiePointCount - 1) && s.result.Rows() == s.dataCount &&
                    s.result.Cols() == 4;
    if (!ok) __builtin_trap();
}

}  // namespace lumbo::fuzz
