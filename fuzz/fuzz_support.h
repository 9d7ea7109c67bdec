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

// Window lengths a fuzzed run may use.
inline constexpr int32_t kWindowLimit = 4096;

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
        if (++events_ > budget_) state_.Stop = true;
    }
    void NewRun() { events_ = 0; }

private:
    WorkingState& state_;
    int budget_;
    int events_ = 0;
};

}  // namespace lumbo::fuzz
